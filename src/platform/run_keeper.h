#pragma once
#include "console/console.h"
#include "platform/platform.h"
#include "support/time_of_day.h"

namespace tavlik::platform {

// What a run does beside the game on a platform: keep the player's records, or play a
// recording back. It gives the time of day, watches (or feeds) the console's polls, and is
// told of each game that ends.
class RunKeeper {
public:
    virtual ~RunKeeper() = default;
    virtual support::TimeOfDay& timeOfDay() = 0;
    virtual void attach(console::Console& console) = 0;
    virtual void gameEnded(const GameSummary& summary) = 0;
};

}  // namespace tavlik::platform
