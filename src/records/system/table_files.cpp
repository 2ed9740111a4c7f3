/*
 * Reads, replaces and renames the files of the records folder, naming them relative to a folder
 * descriptor. New files are created with O_EXCL, so a name in use is met as EEXIST and not written
 * over. Where a caller words or tests errno after a failure, the cleanup in between has to leave
 * it intact. replaceTable relies on its caller holding the table lock, because it uses one fixed
 * name for the new file.
 */
#include "records/system/table_files.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>

#include "records/hall_of_fame_text.h"
#include "records/record_files.h"
#include "records/system/file_descriptor.h"
#include "records/system/records_folder_access.h"

namespace tavlik::records {

namespace {

bool writeAll(int fd, std::string_view text) {
    while (!text.empty()) {
        // A call may take only part of the text, so the rest is offered again until nothing is
        // left. One that a signal interrupts before it writes anything is repeated.
        const ssize_t written = ::write(fd, text.data(), text.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        text.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// Reads up to `limit` + 1 bytes, enough to tell a file that is too large.
bool readUpTo(int fd, std::size_t limit, std::string& text) {
    char buffer[65536];
    // The size is checked before each read, so the text can end up to 65,536 bytes over the limit;
    // callers only compare it with the limit.
    while (text.size() <= limit) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return false;
        if (got == 0) return true;
        text.append(buffer, static_cast<std::size_t>(got));
    }
    return true;
}

void hookAt(const StepHook& hook, WriteStep step) {
    if (hook) hook(step);
}

// Writes a new file of that name (never over one), synced; false, with errno set, when not.
bool writeNewFile(int folder, const char* name, std::string_view text) {
    FileDescriptor fd(::openat(folder, name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!fd.valid()) return false;
    if (writeAll(fd.get(), text) && ::fsync(fd.get()) == 0) return true;
    // The unlink may change errno, and writeRecording tells a taken name from other failures by
    // it.
    const int error = errno;
    ::unlinkat(folder, name, 0);
    errno = error;
    return false;
}

}  // namespace

std::optional<std::string> readSmallFile(int folder, const char* name, std::size_t limit, std::string& why) {
    // O_NONBLOCK: a pipe named here cannot hold the program up.
    FileDescriptor fd(::openat(folder, name, O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (!fd.valid()) {
        why = systemError("it cannot be opened");
        return std::nullopt;
    }
    struct stat status {};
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

TableOnDisk readTableFile(int folder) {
    TableOnDisk found;
    // O_NOFOLLOW: a link planted as the table is not followed. O_NONBLOCK: nor does a pipe in
    // its place hold the game up.
    FileDescriptor fd(::openat(folder, kTableFile, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!fd.valid()) {
        // Missing is the default state, so an absent table is reported without a reason.
        if (errno == ENOENT) return found;
        // With O_NOFOLLOW a link fails to open with ELOOP. Either state makes the next keepGame
        // set the table aside; they differ in how its notice is worded.
        found.state = errno == ELOOP ? TableOnDisk::State::Damaged : TableOnDisk::State::Unreadable;
        found.why = errno == ELOOP ? "it is a symbolic link" : systemError("it cannot be opened");
        return found;
    }
    struct stat status {};
    // A folder opens for reading without an error, so it is caught here rather than at the open.
    if (::fstat(fd.get(), &status) == 0 && !S_ISREG(status.st_mode)) {
        found.state = TableOnDisk::State::Damaged;
        found.why = "it is not a file";
        return found;
    }
    std::string text;
    if (!readUpTo(fd.get(), kMaxTableBytes, text)) {
        found.state = TableOnDisk::State::Unreadable;
        found.why = systemError("it cannot be read");
        return found;
    }
    auto reading = readTableText(text);
    found.state = reading.fault.empty() ? TableOnDisk::State::Read : TableOnDisk::State::Damaged;
    found.table = std::move(reading.table);
    found.why = std::move(reading.fault);
    return found;
}

std::string setTableAside(int folder, const DateTime& now) {
    for (int attempt = 1; attempt <= kNameAttempts; ++attempt) {
        std::string name = setAsideName(now, attempt);
        // RENAME_NOREPLACE refuses a taken name in the same step as the rename, so a table set
        // aside earlier is not overwritten. EEXIST leads to the next attempt number, and other
        // errors end the loop at once.
        if (::renameat2(folder, kTableFile, folder, name.c_str(), RENAME_NOREPLACE) == 0) {
            ::fsync(folder);
            return name;
        }
        if (errno != EEXIST) return {};
    }
    // Each name tried was taken, and errno is still EEXIST from the last attempt.
    return {};
}

std::string writeRecording(int folder, const DateTime& ended, std::string_view text) {
    for (int attempt = 1; attempt <= kNameAttempts; ++attempt) {
        std::string name = recordingName(ended, attempt);
        if (writeNewFile(folder, name.c_str(), text)) return name;
        // Only a taken name is worth another try; a full disk, say, would fail under the next name
        // too.
        if (errno != EEXIST) return {};
    }
    return {};
}

std::string replaceTable(int folder, const HallOfFame& table, const StepHook& hook) {
    // A new file left by a write that was stopped is of no use: the lock is ours now.
    ::unlinkat(folder, kNewTableFile, 0);
    FileDescriptor fd(::openat(folder, kNewTableFile, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!fd.valid()) return systemError("cannot write the hall of fame");
    const auto failed = [&](const char* what) {
        // Worded before the unlink, which may overwrite errno.
        std::string error = systemError(what);
        ::unlinkat(folder, kNewTableFile, 0);
        return error;
    };
    if (!writeAll(fd.get(), tableText(table))) return failed("cannot write the hall of fame");
    hookAt(hook, WriteStep::TableWritten);
    // The contents must reach the disk before the rename, or a crash could leave the table's name
    // on an empty or partial file.
    if (::fsync(fd.get()) != 0) return failed("cannot write the hall of fame");
    hookAt(hook, WriteStep::TableSynced);
    fd.reset();
    hookAt(hook, WriteStep::BeforeRename);
    // The name changes over in one step: a reader opens either the old table or the new one, and
    // one that already has the old file open can read it to its end.
    if (::renameat(folder, kNewTableFile, folder, kTableFile) != 0) return failed("cannot replace the hall of fame");
    hookAt(hook, WriteStep::Renamed);
    ::fsync(folder);  // the rename itself is kept on the disk
    return {};
}

}  // namespace tavlik::records
