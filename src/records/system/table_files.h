#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "records/game_record.h"

namespace tavlik::records {

// The text of a regular file of at most `limit` bytes, `name` taken relative to `folder`
// (AT_FDCWD: the current folder); nullopt, with the reason in `why`, for anything else. In the
// records folder (`followLink` false) a symbolic link is refused, not followed.
std::optional<std::string> readSmallFile(int folder, const char* name, std::size_t limit, bool followLink,
                                         std::string& why);

// Reads up to `limit` + 1 bytes, enough to tell a file that is too large; false, with errno
// set, on an error.
bool readUpTo(int fd, std::size_t limit, std::string& text);

// Writes all of `text`; false, with errno set, when it cannot.
bool writeAll(int fd, std::string_view text);

// Writes a new file of that name (never over one), synced; false, with errno set, when not.
bool writeNewFile(int folder, const char* name, std::string_view text);

// Renames `file` (whatever it is: a file, a link, a folder) to "FILE.damaged-YYYYMMDD-HHMMSS"
// (then "-2" and so on), never over anything, and returns that name; empty, with errno set,
// when it cannot.
std::string setFileAside(int folder, const char* file, const DateTime& now);

// The steps of a write, where a test may stop the process to see what is left.
enum class WriteStep { RecordingWritten, TableWritten, TableSynced, BeforeRename, Renamed };
using StepHook = std::function<void(WriteStep)>;

}  // namespace tavlik::records
