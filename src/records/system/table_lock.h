#pragma once
#include <chrono>
#include <filesystem>
#include <string>

#include "records/game_record.h"
#include "records/system/file_descriptor.h"

namespace tavlik::records {

// The lock that lets one process at a time change the table: flock on its own file in the
// records folder, tried until `wait` has passed (a game's end is never held up for long).
// Something that is no file planted in its place (a link, a folder) is set aside, named for
// `now`, and a new lock made: no one could ever take that one.
struct TableLock {
    FileDescriptor fd;
    std::string error;   // empty when the lock is held
    std::string notice;  // a line for the player when the lock's place had to be cleared
};
TableLock lockTable(int folder, const std::filesystem::path& where, const DateTime& now,
                    std::chrono::milliseconds wait);

}  // namespace tavlik::records
