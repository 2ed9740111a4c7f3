/*
 * Takes an exclusive flock on a file of its own, so that games ending at the same time update the
 * table one after another. The table could not serve for this, as each write renames a new file
 * over it and a lock would stay with the old one. The returned descriptor carries the lock, which
 * ends when it is closed.
 */
#include "records/system/table_lock.h"

#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>
#include <thread>

#include "records/record_files.h"
#include "records/system/records_folder_access.h"

namespace tavlik::records {

TableLock lockTable(int folder, std::chrono::milliseconds wait) {
    TableLock lock;
    FileDescriptor fd(::openat(folder, kLockFile, O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!fd.valid()) {
        lock.error = systemError(std::string("cannot open ") + kLockFile);
        return lock;
    }
    const auto deadline = std::chrono::steady_clock::now() + wait;
    // Asked without blocking so that the wait can be bounded: it tries again after each
    // millisecond's sleep until the deadline. A wait of 0 still gets one try.
    while (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK && errno != EINTR) {
            lock.error = systemError("cannot lock the hall of fame");
            return lock;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            lock.error = "another game held the hall of fame for too long";
            return lock;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    lock.fd = std::move(fd);
    return lock;
}

}  // namespace tavlik::records
