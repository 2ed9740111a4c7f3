#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "records/game_record.h"
#include "records/hall_of_fame.h"

namespace tavlik::records {

// The table as found in the records folder. Reading never changes anything.
struct TableOnDisk {
    enum class State { Missing, Read, Damaged, Unreadable };
    State state = State::Missing;
    HallOfFame table;
    std::string why;  // for Damaged and Unreadable
};
TableOnDisk readTableFile(int folder);

// The text of a regular file of at most `limit` bytes, `name` taken relative to `folder`
// (AT_FDCWD: the current folder); nullopt, with the reason in `why`, for anything else.
std::optional<std::string> readSmallFile(int folder, const char* name, std::size_t limit, std::string& why);

// Renames the table (whatever it is: a file, a link, a folder) to a name not yet taken and
// returns that name; empty, with errno set, when it cannot.
std::string setTableAside(int folder, const DateTime& now);

// The steps of a write, where a test may stop the process to see what is left.
enum class WriteStep { RecordingWritten, TableWritten, TableSynced, BeforeRename, Renamed };
using StepHook = std::function<void(WriteStep)>;

// Writes `text` to a new file and returns its name, "game-...script" for `ended`, never over
// another file; empty, with errno set, when it cannot.
std::string writeRecording(int folder, const DateTime& ended, std::string_view text);

// Replaces the table: a new file, synced, renamed over the old one, the folder synced. The
// old table stays whole until the rename. Empty, or the error.
std::string replaceTable(int folder, const HallOfFame& table, const StepHook& hook);

}  // namespace tavlik::records
