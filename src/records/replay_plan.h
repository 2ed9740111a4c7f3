#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "records/recording.h"

namespace tavlik::records {

// A game's recording read back to be played again: the command line, the time of day of each
// start-up, the key each poll read and where the game ended. Nothing else a runner script may
// say (another mazes file, shows, changed fields, the automatic player) belongs in one.
struct ReplayPlan {
    std::string args;
    std::vector<float> times;
    std::map<std::uint64_t, std::string> keys;  // by poll
    RecordedEnd end;
    std::uint8_t randomLowBits = 0;  // what the games before it left in the random source
};

// The plan, or why the text is no recording that can be played again.
struct ReplayReading {
    std::optional<ReplayPlan> plan;
    std::string fault;
};
ReplayReading readReplayPlan(std::string_view recording);

}  // namespace tavlik::records
