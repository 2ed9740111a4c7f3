/*
 * Adds an ended game to the records folder and reads the table back. A write runs in a fixed order
 * under the lock: read the table, write the recording, replace the table, then delete the
 * recordings that dropped out. A stop between steps can therefore leave an unneeded recording
 * behind, but not a table naming one that was never written. Reading takes no lock, since the
 * table is swapped by a rename and a reader gets the old or the new one whole.
 */
#include "records/system/records_store.h"

#include <fcntl.h>

#include <exception>

#include "records/system/local_now.h"
#include "records/system/records_folder_access.h"
#include "records/system/table_lock.h"

namespace tavlik::records {

namespace {

// The table to add to: the one there, or a new one when it is missing or had to be kept aside.
bool tableToAddTo(int folder, const std::filesystem::path& where, TableOnDisk& found, KeepResult& result) {
    found = readTableFile(folder);
    if (found.state == TableOnDisk::State::Read || found.state == TableOnDisk::State::Missing) return true;
    const std::string name = setTableAside(folder, localNow());
    if (name.empty()) {
        result.error = systemError("the hall of fame (" + found.why + ") cannot be kept aside");
        return false;
    }
    result.notices.push_back("Tavlik: the hall of fame in " + where.string() + " " +
                             (found.state == TableOnDisk::State::Damaged ? "was damaged (" : "could not be read (") +
                             found.why + "); it is kept as " + name + " and a new one is started");
    // Whatever was parsed from a damaged table is dropped, so the new table will hold this game
    // alone.
    found.table = {};
    return true;
}

KeepResult keep(const std::filesystem::path& folder, GameRecord game, std::string_view recording,
                const KeepOptions& options) {
    KeepResult result;
    const auto opened = openRecordsFolder(folder, true);
    if (!opened.fd.valid()) {
        result.error = opened.error;
        return result;
    }
    const int fd = opened.fd.get();
    // The lock lasts as long as this local, so it covers everything down to the return, the
    // deletions included.
    const auto lock = lockTable(fd, options.lockWait);
    if (!lock.fd.valid()) {
        result.error = lock.error;
        return result;
    }
    TableOnDisk found;
    if (!tableToAddTo(fd, folder, found, result)) return result;

    game.recording = writeRecording(fd, game.ended, recording);
    // A lost recording costs only a notice: the game is still added, with an empty recording name.
    if (game.recording.empty()) {
        result.notices.push_back(systemError("Tavlik: the game's recording could not be kept"));
    } else if (options.stepHook) {
        options.stepHook(WriteStep::RecordingWritten);
    }
    HallOfFame& table = found.table;
    table.games.push_back(game);
    // The new game has to be in the table first, since it counts among the last games whose
    // recordings stay.
    const auto dropped = dropOldRecordings(table);
    if (auto error = replaceTable(fd, table, options.stepHook); !error.empty()) {
        // The replacement failed, so the table on disk does not name this recording and the file
        // would be left over.
        if (!game.recording.empty()) ::unlinkat(fd, game.recording.c_str(), 0);
        result.error = error;
        return result;
    }
    // Only once no table names them.
    for (const auto& name : dropped) ::unlinkat(fd, name.c_str(), 0);
    result.kept = true;
    result.games = table.games.size();
    // The new game is the last element: with 17 games its index is 16.
    result.place = placeOf(table, table.games.size() - 1);
    result.recording = game.recording;
    return result;
}

}  // namespace

KeepResult keepGame(const std::filesystem::path& folder, GameRecord game, std::string_view recording,
                    const KeepOptions& options) {
    try {
        return keep(folder, std::move(game), recording, options);
    } catch (const std::exception& error) {  // out of memory: the game is over anyway
        KeepResult result;
        result.error = error.what();
        return result;
    }
}

TableOnDisk readHallOfFame(const std::filesystem::path& folder) {
    const auto opened = openRecordsFolder(folder, false);
    if (opened.fd.valid()) return readTableFile(opened.fd.get());
    TableOnDisk found;
    if (!opened.error.empty()) {
        found.state = TableOnDisk::State::Unreadable;
        found.why = opened.error;
    }
    // A folder not made yet comes back as Missing, the default state, which showScores prints as
    // no games kept.
    return found;
}

}  // namespace tavlik::records
