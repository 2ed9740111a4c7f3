#pragma once
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "records/game_record.h"
#include "records/system/table_files.h"

namespace tavlik::records {

struct KeepOptions {
    // How long a game's end waits for another game's write to finish.
    std::chrono::milliseconds lockWait{2000};
    StepHook stepHook;  // for tests
};

// What became of a game handed to keepGame.
struct KeepResult {
    bool kept = false;
    std::size_t place = 0;  // among `games`, when kept
    std::size_t games = 0;
    std::string recording;             // its recording's file name; empty when none was kept
    std::vector<std::string> notices;  // lines for the player: a table kept aside, a lost recording
    std::string error;                 // why the game was not kept
};

// Adds a game that ended to the hall of fame in `folder` (made when missing) with its
// recording beside it, and deletes the recordings that are neither among the last ten nor
// the ten best. Never throws, and a folder that cannot be used costs only the record.
KeepResult keepGame(const std::filesystem::path& folder, GameRecord game, std::string_view recording,
                    const KeepOptions& options = {});

// The hall of fame as it is now, for `tavlik --scores`; changes nothing.
TableOnDisk readHallOfFame(const std::filesystem::path& folder);

}  // namespace tavlik::records
