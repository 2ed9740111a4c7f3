#include "records/system/table_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <cerrno>
#include <thread>

#include "records/record_files.h"
#include "records/system/records_folder_access.h"
#include "records/system/table_files.h"

namespace tavlik::records {

namespace {

// The lock's file, a regular one; nothing else planted there is opened, or followed.
FileDescriptor openLockFile(int folder) {
    FileDescriptor fd(::openat(folder, kLockFile, O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600));
    struct stat status {};
    if (fd.valid() && (::fstat(fd.get(), &status) != 0 || !S_ISREG(status.st_mode))) {
        fd.reset();
        errno = EISDIR;
    }
    return fd;
}

bool plantedThere(int folder) {
    struct stat status {};
    return ::fstatat(folder, kLockFile, &status, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISREG(status.st_mode);
}

// Sets aside what is planted as the lock; empty when nothing was (another game cleared it
// first). The folder itself is locked meanwhile, so two games never both set a lock aside:
// the second finds the first one's new lock, a file.
std::string setPlantedLockAside(int folder, const DateTime& now) {
    const bool guarded = ::flock(folder, LOCK_EX) == 0;
    std::string name = plantedThere(folder) ? setFileAside(folder, kLockFile, now) : std::string();
    if (guarded) ::flock(folder, LOCK_UN);
    return name;
}

}  // namespace

TableLock lockTable(int folder, const std::filesystem::path& where, const DateTime& now,
                    std::chrono::milliseconds wait) {
    TableLock lock;
    FileDescriptor fd = openLockFile(folder);
    if (!fd.valid() && (errno == ELOOP || errno == EISDIR)) {
        if (const std::string name = setPlantedLockAside(folder, now); !name.empty()) {
            lock.notice = "Tavlik: " + std::string(kLockFile) + " in " + where.string() +
                          " was not a file; it is kept as " + name;
        }
        fd = openLockFile(folder);
    }
    if (!fd.valid()) {
        lock.error = systemError(std::string("cannot open ") + kLockFile);
        return lock;
    }
    const auto deadline = std::chrono::steady_clock::now() + wait;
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
