#include "records/system/replay_source.h"

#include <fcntl.h>

#include <algorithm>
#include <charconv>
#include <cstddef>

#include "records/hall_of_fame.h"
#include "records/link_text.h"
#include "records/system/recording_link.h"
#include "records/system/records_folder_access.h"
#include "records/system/table_files.h"

namespace tavlik::records {

namespace {

// Far more than the recording of the longest game anyone plays.
constexpr std::size_t kMaxRecordingBytes = std::size_t{8} << 20;

// A place among the best written as a number, 1 or more; nullopt for any other word.
std::optional<std::size_t> placeNamed(const std::string& word) {
    std::size_t place = 0;
    const char* end = word.data() + word.size();
    const auto [stop, error] = std::from_chars(word.data(), end, place);
    if (word.empty() || error != std::errc{} || stop != end || place == 0) return std::nullopt;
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
    const TableOnDisk found = opened.fd.valid() ? readTableFile(opened.fd.get()) : TableOnDisk{};
    if (found.state == TableOnDisk::State::Damaged || found.state == TableOnDisk::State::Unreadable) {
        why = "the hall of fame cannot be read (" + found.why + ")";
        return std::nullopt;
    }
    const auto& games = found.table.games;
    if (games.empty()) {
        why = "no game is kept yet";
        return std::nullopt;
    }
    if (place && *place > games.size()) {
        why = "only " + std::to_string(games.size()) + " games are kept";
        return std::nullopt;
    }
    const GameRecord& game = place ? games[bestFirst(found.table)[*place - 1]] : games.back();
    if (game.recording.empty()) {
        why = "that game's recording is not kept (the last ten games and the ten best keep theirs)";
        return std::nullopt;
    }
    return readSmallFile(opened.fd.get(), game.recording.c_str(), kMaxRecordingBytes, why);
}

}  // namespace

std::optional<std::string> recordingToReplay(const std::optional<std::string>& which, std::string& why) {
    if (!which) return keptRecording(std::nullopt, why);
    if (const auto place = placeNamed(*which)) return keptRecording(place, why);
    if (which->find(kLinkMark) != std::string::npos) return recordingFromLink(*which, why);
    auto file = readSmallFile(AT_FDCWD, which->c_str(), kMaxRecordingBytes, why);
    // A word that names no file may be a link's bare payload.
    if (!file && looksLikePayload(*which)) {
        std::string asLink;
        file = recordingFromLink(*which, asLink);
        if (!file) why += "; as a link's game: " + asLink;
    }
    return file;
}

}  // namespace tavlik::records
