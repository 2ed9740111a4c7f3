#include "records/system/replay_source.h"

#include <fcntl.h>

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cstdint>

#include "records/hall_of_fame.h"
#include "records/keep_game.h"
#include "records/link_text.h"
#include "records/system/folder_store.h"
#include "records/system/recording_link.h"
#include "records/system/records_folder_access.h"
#include "records/system/table_files.h"

namespace tavlik::records {

namespace {

// Far more than the recording of the longest game anyone plays.
constexpr std::size_t kMaxRecordingBytes = std::size_t{8} << 20;

// A place among the best written as a number, 1 or more (one too large for any table is
// still a place, beyond the last); nullopt for any other word.
std::optional<std::size_t> placeNamed(const std::string& word) {
    if (word.empty() || !std::all_of(word.begin(), word.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    std::size_t place = 0;
    const auto [stop, error] = std::from_chars(word.data(), word.data() + word.size(), place);
    if (error == std::errc::result_out_of_range) return SIZE_MAX;
    if (error != std::errc{} || place == 0) return std::nullopt;
    return place;
}

std::optional<std::string> keptRecording(const std::optional<std::size_t>& place, std::string& why) {
    const auto folder = recordsFolder();
    if (!folder) {
        why = "there is no home folder to keep records in";
        return std::nullopt;
    }
    // The table and the recording are read from the one folder opened.
    const OpenedFolder opened = openRecordsFolder(*folder, false);
    if (!opened.error.empty()) {
        why = "the hall of fame cannot be read (" + opened.error + ")";
        return std::nullopt;
    }
    TableFound found;
    if (opened.fd.valid()) {
        FolderStore store(opened.fd.get(), *folder, {});
        found = readStoredTable(store);
    }
    if (found.state == TableFound::State::Damaged || found.state == TableFound::State::Unreadable) {
        why = "the hall of fame cannot be read (" + found.why + ")";
        return std::nullopt;
    }
    const auto& games = found.table.games;
    if (games.empty()) {
        why = "no game is kept yet";
        return std::nullopt;
    }
    if (place && *place > games.size()) {
        why = "only " + std::to_string(games.size()) + (games.size() == 1 ? " game is kept" : " games are kept");
        return std::nullopt;
    }
    const GameRecord& game = place ? games[bestFirst(found.table)[*place - 1]] : games.back();
    if (game.recording.empty()) {
        why = "that game's recording is not kept (the last ten games and the ten best keep theirs)";
        return std::nullopt;
    }
    return readSmallFile(opened.fd.get(), game.recording.c_str(), kMaxRecordingBytes, false, why);
}

}  // namespace

std::optional<std::string> recordingToReplay(const std::optional<std::string>& which, std::string& why) {
    if (!which) return keptRecording(std::nullopt, why);
    if (const auto place = placeNamed(*which)) return keptRecording(place, why);
    if (which->find(kLinkMark) != std::string::npos) return recordingFromLink(*which, why);
    auto text = readSmallFile(AT_FDCWD, which->c_str(), kMaxRecordingBytes, true, why);
    if (!text) why = *which + ": " + why;
    // A word that names no file may be a link's bare payload (which no short name is: the
    // smallest recording packs to well over a hundred characters).
    if (!text && which->size() >= kShortestPayload && looksLikePayload(*which)) {
        std::string asLink;
        text = recordingFromLink(*which, asLink);
        if (!text) why += "; as a link's game: " + asLink;
    }
    return text;
}

}  // namespace tavlik::records
