#pragma once
#include <cstdint>

namespace tavlik::support {

// How the game's waits pass: real time on a terminal, simulated time in tests and headless
// runs. The game has no other notion of time.
class Clock {
public:
    virtual ~Clock() = default;
    // The frame pause: `steps` pause steps of 1 microsecond each; below 1, no pause.
    virtual void pause(std::int64_t steps) = 0;
    // A poll found no key and the game will poll again: wait, without spinning, until a
    // key may be waiting.
    virtual void waitForKey() = 0;
    // Let what the screen shows now stay in view for one display refresh.
    virtual void holdRefresh() = 0;
};

}  // namespace tavlik::support
