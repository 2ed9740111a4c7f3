#pragma once
#include <cstdint>

#include "sound/sound_event.h"

namespace tavlik::sound {

// What a front end gives the game's player: its ticks, a way to let them pass, and where the
// player's events go (an audio output, a log, nowhere).
class PlayerHost {
public:
    virtual ~PlayerHost() = default;
    // The player's ticks since its origin, never fewer than the last answer.
    virtual std::int64_t ticksNow() = 0;
    // Sleeps until about `tick` (never spins); may return early, the player then looks again.
    virtual void waitUntilTick(std::int64_t tick) = 0;
    virtual void stamped(const StampedEvent& event) = 0;
};

}  // namespace tavlik::sound
