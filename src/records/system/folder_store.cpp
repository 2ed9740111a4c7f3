#include "records/system/folder_store.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <system_error>

#include "records/hall_of_fame_text.h"
#include "records/record_files.h"
#include "records/system/file_descriptor.h"
#include "records/system/records_folder_access.h"

namespace tavlik::records {

namespace {

void hookAt(const StepHook& hook, WriteStep step) {
    if (hook) hook(step);
}

RecordsStore::Outcome failed(const std::string& what) {
    return {RecordsStore::Outcome::Kind::Failed, systemError(what)};
}

// The system's words for errno alone.
RecordsStore::Outcome refused() {
    return {RecordsStore::Outcome::Kind::Failed, std::generic_category().message(errno)};
}

}  // namespace

RecordsStore::Stored FolderStore::load() {
    Stored stored;
    // O_NOFOLLOW: a link planted as the table is not followed. O_NONBLOCK: nor does a pipe in
    // its place hold the game up.
    FileDescriptor fd(::openat(folder_, kTableFile, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!fd.valid()) {
        if (errno == ENOENT) return stored;
        stored.state = errno == ELOOP ? Stored::State::NotAFile : Stored::State::Unreadable;
        stored.why = errno == ELOOP ? "it is a symbolic link" : systemError("it cannot be opened");
        return stored;
    }
    struct stat status {};
    if (::fstat(fd.get(), &status) == 0 && !S_ISREG(status.st_mode)) {
        stored.state = Stored::State::NotAFile;
        stored.why = "it is not a file";
        return stored;
    }
    if (!readUpTo(fd.get(), kMaxTableBytes, stored.text)) {
        stored.state = Stored::State::Unreadable;
        stored.why = systemError("it cannot be read");
        return stored;
    }
    stored.state = Stored::State::Text;
    return stored;
}

// A new table left by a write that was stopped is of no use: the lock is ours now. One that
// is no file (a folder planted there) is set aside, or no table could ever be written again.
bool FolderStore::clearNewTable() {
    if (::unlinkat(folder_, kNewTableFile, 0) == 0 || errno == ENOENT) return true;
    if (errno != EISDIR && errno != EPERM) return false;
    const std::string name = setFileAside(folder_, kNewTableFile, now_);
    if (name.empty()) return false;
    notices_.push_back("Tavlik: " + std::string(kNewTableFile) + " in " + where_.string() +
                       " was not a file; it is kept as " + name);
    return true;
}

RecordsStore::Outcome FolderStore::save(std::string_view text) {
    if (!clearNewTable()) return failed("cannot write the hall of fame");
    FileDescriptor fd(::openat(folder_, kNewTableFile, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!fd.valid()) return failed("cannot write the hall of fame");
    const auto giveUp = [&](const char* what) {
        Outcome outcome = failed(what);
        ::unlinkat(folder_, kNewTableFile, 0);
        return outcome;
    };
    if (!writeAll(fd.get(), text)) return giveUp("cannot write the hall of fame");
    hookAt(hook_, WriteStep::TableWritten);
    if (::fsync(fd.get()) != 0) return giveUp("cannot write the hall of fame");
    hookAt(hook_, WriteStep::TableSynced);
    fd.reset();
    hookAt(hook_, WriteStep::BeforeRename);
    if (::renameat(folder_, kNewTableFile, folder_, kTableFile) != 0) return giveUp("cannot replace the hall of fame");
    hookAt(hook_, WriteStep::Renamed);
    ::fsync(folder_);  // the rename itself is kept on the disk
    return {};
}

RecordsStore::Outcome FolderStore::setAside(const std::string& name) {
    if (::renameat2(folder_, kTableFile, folder_, name.c_str(), RENAME_NOREPLACE) == 0) {
        ::fsync(folder_);
        return {};
    }
    if (errno == EEXIST) return {Outcome::Kind::NameTaken, {}};
    return refused();
}

RecordsStore::Outcome FolderStore::addRecording(const std::string& name, std::string_view text) {
    if (!writeNewFile(folder_, name.c_str(), text)) {
        if (errno == EEXIST) return {Outcome::Kind::NameTaken, {}};
        return refused();
    }
    hookAt(hook_, WriteStep::RecordingWritten);
    return {};
}

// Only names of a recording's form, so an edited table cannot point outside the folder.
void FolderStore::removeRecording(const std::string& name) {
    if (isRecordingName(name)) ::unlinkat(folder_, name.c_str(), 0);
}

std::size_t FolderStore::mostGames() const { return kMostGames; }

}  // namespace tavlik::records
