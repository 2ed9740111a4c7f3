#pragma once
#include <chrono>
#include <filesystem>
#include <string_view>

#include "records/game_record.h"
#include "records/keep_game.h"
#include "records/system/table_files.h"

namespace tavlik::records {

struct KeepOptions {
    // How long a game's end waits for another game's write to finish.
    std::chrono::milliseconds lockWait{2000};
    StepHook stepHook;  // for tests
};

// Keeps a game that ended in the hall of fame in `folder` (made when missing) with its
// recording beside it: the folder opened, the lock taken, then the one keeping routine over
// the folder (keep_game.h). Never throws, and a folder that cannot be used costs only the
// record.
KeepResult keepGame(const std::filesystem::path& folder, GameRecord game, std::string_view recording,
                    const KeepOptions& options = {});

// The hall of fame as it is now, for `tavlik --scores`; changes nothing.
TableFound readHallOfFame(const std::filesystem::path& folder);

}  // namespace tavlik::records
