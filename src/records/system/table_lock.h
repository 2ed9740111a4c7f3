#pragma once
#include <chrono>
#include <string>

#include "records/system/file_descriptor.h"

namespace tavlik::records {

// The lock that lets one process at a time change the table: flock on its own file in the
// records folder, tried until `wait` has passed (a game's end is never held up for long).
struct TableLock {
    FileDescriptor fd;
    std::string error;  // empty when the lock is held
};
TableLock lockTable(int folder, std::chrono::milliseconds wait);

}  // namespace tavlik::records
