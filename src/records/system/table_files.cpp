/*
 * Reads, writes and renames files by name relative to an open folder, with plain system calls. A
 * read opens the file, checks its kind and then takes a bounded amount; a write creates the file,
 * fills it and syncs it, and removes it again if either step fails.
 */
#include "records/system/table_files.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>

#include "records/record_files.h"
#include "records/system/file_descriptor.h"
#include "records/system/records_folder_access.h"

namespace tavlik::records {

bool writeAll(int fd, std::string_view text) {
    while (!text.empty()) {
        // One write may take only part of the text; the loop drops that part and offers the rest.
        const ssize_t written = ::write(fd, text.data(), text.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        text.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

bool readUpTo(int fd, std::size_t limit, std::string& text) {
    char buffer[65536];
    // At exactly `limit` bytes the loop reads once more: an end of file means that the text fits,
    // and anything further takes the size past `limit`, which readSmallFile refuses.
    while (text.size() <= limit) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return false;
        if (got == 0) return true;
        text.append(buffer, static_cast<std::size_t>(got));
    }
    return true;
}

bool writeNewFile(int folder, const char* name, std::string_view text) {
    FileDescriptor fd(::openat(folder, name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!fd.valid()) return false;
    if (writeAll(fd.get(), text) && ::fsync(fd.get()) == 0) return true;
    // With O_EXCL a file that was there before never gets this far, so what is removed is the
    // half-written new one. The reason is saved first because unlinkat may overwrite errno.
    const int error = errno;
    ::unlinkat(folder, name, 0);
    errno = error;
    return false;
}

std::optional<std::string> readSmallFile(int folder, const char* name, std::size_t limit, bool followLink,
                                         std::string& why) {
    // O_NONBLOCK: a pipe named here cannot hold the program up.
    FileDescriptor fd(::openat(folder, name, O_RDONLY | O_NONBLOCK | O_CLOEXEC | (followLink ? 0 : O_NOFOLLOW)));
    if (!fd.valid()) {
        why = errno == ELOOP && !followLink ? "it is a symbolic link" : systemError("it cannot be opened");
        return std::nullopt;
    }
    struct stat status {};
    // The question goes to the open descriptor, not to the name, so the file checked is the file
    // read even if the name is given to another meanwhile.
    if (::fstat(fd.get(), &status) != 0 || !S_ISREG(status.st_mode)) {
        why = "it is not a file";
        return std::nullopt;
    }
    std::string text;
    if (!readUpTo(fd.get(), limit, text)) {
        why = systemError("it cannot be read");
        return std::nullopt;
    }
    if (text.size() > limit) {
        why = "it is too large";
        return std::nullopt;
    }
    return text;
}

std::string setFileAside(int folder, const char* file, const DateTime& now) {
    for (int attempt = 1; attempt <= kNameAttempts; ++attempt) {
        std::string name = asideName(file, now, attempt);
        // RENAME_NOREPLACE makes the test for a taken name and the rename a single step. Only a
        // taken name is worth another attempt.
        if (::renameat2(folder, file, folder, name.c_str(), RENAME_NOREPLACE) == 0) {
            ::fsync(folder);
            return name;
        }
        if (errno != EEXIST) return {};
    }
    return {};
}

}  // namespace tavlik::records
