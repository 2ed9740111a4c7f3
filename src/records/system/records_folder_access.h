#pragma once
#include <filesystem>
#include <optional>
#include <string>

#include "records/system/file_descriptor.h"

namespace tavlik::records {

// The records folder, opened, or why it cannot be used.
struct OpenedFolder {
    FileDescriptor fd;
    std::string error;  // empty when fd is open
};

// Opens the records folder, first making it and any missing parent (0700) when `create`.
// Refused: a symbolic link in its place, another user's folder, one that others may write;
// one that others may only read is made 0700.
// With `create` false a missing folder gives neither fd nor error.
OpenedFolder openRecordsFolder(const std::filesystem::path& folder, bool create);

// The folder from the environment: XDG_STATE_HOME, then HOME, then the password entry.
std::optional<std::filesystem::path> recordsFolder();

// "what: " and the system's words for errno.
std::string systemError(const std::string& what);

}  // namespace tavlik::records
