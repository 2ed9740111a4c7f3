/*
 * Opens the records folder for one task and runs the shared keeping or reading on a FolderStore
 * over it. Keeping makes the folder if need be and takes the lock before the store is used;
 * reading does neither. Failures come back in the result.
 */
#include "records/system/records_store.h"

#include <exception>

#include "records/system/folder_store.h"
#include "records/system/records_folder_access.h"
#include "records/system/table_lock.h"

namespace tavlik::records {

namespace {

KeepResult keep(const std::filesystem::path& folder, GameRecord game, std::string_view recording,
                const KeepOptions& options) {
    KeepResult result;
    const auto opened = openRecordsFolder(folder, true);
    if (!opened.fd.valid()) {
        result.error = opened.error;
        return result;
    }
    const int fd = opened.fd.get();
    // Copied now, because `game` is moved into keepGame below.
    const DateTime now = game.ended;
    // `lock` stays in scope until the return, so the store's reads and writes all fall under one
    // lock.
    const auto lock = lockTable(fd, folder, now, options.lockWait);
    if (!lock.fd.valid()) {
        result.error = lock.error;
        return result;
    }
    // The store borrows the descriptor, which `opened` owns and closes after the store is gone.
    FolderStore store(fd, folder, now, options.stepHook);
    result = keepGame(store, std::move(game), recording);
    std::vector<std::string> notices;
    if (!lock.notice.empty()) notices.push_back(lock.notice);
    notices.insert(notices.end(), store.notices().begin(), store.notices().end());
    // Put in front, so the player reads the lock's notice, then the store's, then keepGame's own.
    result.notices.insert(result.notices.begin(), notices.begin(), notices.end());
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

TableFound readHallOfFame(const std::filesystem::path& folder) {
    const auto opened = openRecordsFolder(folder, false);
    if (opened.fd.valid()) {
        // The store uses its date only when save sets a file aside, so an empty one does for
        // reading.
        FolderStore store(opened.fd.get(), folder, {});
        return readStoredTable(store);
    }
    TableFound found;
    // A missing folder gives no error, so `found` keeps its default state and is not reported as
    // unreadable.
    if (!opened.error.empty()) {
        found.state = TableFound::State::Unreadable;
        found.why = opened.error;
    }
    return found;
}

}  // namespace tavlik::records
