#pragma once
#include <chrono>
#include <memory>

#include "sound/sdl/clock_player.h"
#include "sound/sdl/live_queue.h"
#include "sound/sdl/sdl_output.h"

namespace tavlik::sound {

// Opens the audio device on a thread of its own, so that nothing the game shows or reads
// waits for the audio system (a sound server that never answers, a slow ALSA start-up). The
// clock player plays meanwhile. A device that opens within `patience` is started and takes
// the player over at its first block; one that opens later, or after the sound has been
// closed, is closed unused by that thread. Nobody ever waits for the thread.
class DeviceOpening {
public:
    DeviceOpening(LiveQueue& queue, ClockPlayer& clock, std::chrono::milliseconds patience);
    DeviceOpening(const DeviceOpening&) = delete;
    DeviceOpening& operator=(const DeviceOpening&) = delete;

    // True while a device may still take the player over: the thread is still opening it
    // within the patience, or it has started but not yet played its first block.
    bool pending();
    // Gives the device up for good, whatever the thread is doing, and returns the started
    // output, if any, for the caller to detach and finish.
    std::unique_ptr<SdlOutput> giveUp();

private:
    struct Shared;
    std::shared_ptr<Shared> shared_;  // also held by the thread
};

}  // namespace tavlik::sound
