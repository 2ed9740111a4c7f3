/*
 * Finds the records folder and opens it if it passes the checks on its kind, owner and mode. Owner
 * and mode are read from the open descriptor and not from the path, so the folder checked is the
 * one handed back, even if the path is changed meanwhile. A refusal leaves `fd` empty and puts the
 * reason in `error`.
 */
#include "records/system/records_folder_access.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <system_error>
#include <vector>

#include "records/records_folder.h"

namespace tavlik::records {

namespace {

std::optional<std::string_view> environment(const char* name) {
    // secure_getenv: a copy installed setuid or setgid takes no paths from its caller.
    const char* value = secure_getenv(name);
    return value ? std::optional<std::string_view>(value) : std::nullopt;
}

std::string passwordHome() {
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    // A user without an entry gives 0 with `found` null, so both are tested. pw_dir points into
    // `buffer`, so it is copied into the returned string before the buffer goes.
    if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found || !found->pw_dir) return {};
    return found->pw_dir;
}

// mkdir -p, each folder it makes 0700.
bool makeFolders(const std::filesystem::path& folder) {
    std::filesystem::path made;
    for (const auto& part : folder) {
        made /= part;
        // For "a/b/c" this makes "a", "a/b" and "a/b/c" in turn. EEXIST passes for whatever stands
        // there, even a file; the open that follows refuses what is no folder.
        if (::mkdir(made.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    return true;
}

// Why a path that open() refuses as a folder is not one.
std::string notAFolder(const std::filesystem::path& folder) {
    struct stat status {};
    // lstat looks at the link itself, where stat would describe its target and miss the case.
    if (::lstat(folder.c_str(), &status) == 0 && S_ISLNK(status.st_mode)) {
        return folder.string() + " is a symbolic link, not a folder";
    }
    return folder.string() + " is not a folder";
}

}  // namespace

// Reads errno as it stands, so call it before anything else that may set it.
std::string systemError(const std::string& what) { return what + ": " + std::generic_category().message(errno); }

OpenedFolder openRecordsFolder(const std::filesystem::path& folder, bool create) {
    OpenedFolder opened;
    if (create && !makeFolders(folder)) {
        opened.error = systemError("cannot make " + folder.string());
        return opened;
    }
    FileDescriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!fd.valid()) {
        if (!create && errno == ENOENT) return opened;
        // With O_DIRECTORY and O_NOFOLLOW together a symbolic link may fail with either error, so
        // notAFolder looks at the path again to tell a link from a plain file.
        opened.error =
            errno == ENOTDIR || errno == ELOOP ? notAFolder(folder) : systemError("cannot open " + folder.string());
        return opened;
    }
    struct stat status {};
    if (::fstat(fd.get(), &status) != 0) {
        opened.error = systemError("cannot read " + folder.string());
    } else if (status.st_uid != ::geteuid()) {
        // The owner is checked before the mode, so only a folder of our own gets as far as fchmod.
        // Of those, 0770 is refused while 0750 is narrowed to 0700.
        opened.error = folder.string() + " belongs to another user";
    } else if ((status.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        opened.error = folder.string() + " may be written by others";
    } else if ((status.st_mode & 077) != 0 && ::fchmod(fd.get(), 0700) != 0) {
        // Others may read it (made by hand, or by another program): it is ours, so it is made
        // private, as a folder made new is.
        opened.error = systemError("cannot make " + folder.string() + " private");
    } else {
        // Only this branch hands the descriptor on; in the others `fd` closes it on return.
        opened.fd = std::move(fd);
    }
    return opened;
}

std::optional<std::filesystem::path> recordsFolder() {
    const auto home = environment("HOME");
    // An empty HOME counts as unset, and the password entry is read only then.
    if (home && !home->empty()) return recordsFolderFrom(environment("XDG_STATE_HOME"), home);
    const std::string fromPassword = passwordHome();
    return recordsFolderFrom(environment("XDG_STATE_HOME"),
                             fromPassword.empty() ? std::nullopt : std::optional<std::string_view>(fromPassword));
}

}  // namespace tavlik::records
