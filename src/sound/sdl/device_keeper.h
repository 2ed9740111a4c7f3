#pragma once
#include <chrono>
#include <memory>

#include "sound/sdl/clock_player.h"
#include "sound/sdl/live_queue.h"
#include "sound/sdl/sdl_output.h"

namespace tavlik::sound {

// What plays the notes at a moment.
enum class SoundOutput {
    Idle,     // no note since the start or since the device was closed in silence: nothing open
    Opening,  // the device is being opened (or tried again); the clock plays meanwhile
    Device,   // the device's callback plays
    Clock,    // the clock plays for good: the device stopped, or never opened
};

// Opens the audio device at the first note, on a thread of its own, so that nothing the game
// shows or reads waits for the audio system; the clock player keeps the time meanwhile and the
// device takes the ticks over whenever it is ready, however late. A device that fails to open
// is tried again while notes are requested, kFirstRetry later, then twice as long each time,
// kAttempts in all. A device left in silence (no note sounding, none waiting) is closed, and
// opened again at the next note: SDL streams silence through a paused device, which costs the
// game and the sound server as much as playing (measured against a private PulseAudio server:
// paused, the game 1.6 % of a core and the server 4.7 %; closed, 0.02 % and 0.01 %). Opening
// again takes 2 ms from a local server, but as long as a connection to a slow one takes, so
// the silence that closes the device lasts kSilenceToOpening times its last opening, and at
// least kIdleCheck (it is looked at every kIdleCheck). Nobody ever waits for the thread.
class DeviceKeeper {
public:
    static constexpr int kAttempts = 7;
    static constexpr std::chrono::milliseconds kFirstRetry{500};
    static constexpr std::chrono::milliseconds kIdleCheck{100};
    static constexpr int kSilenceToOpening = 20;

    DeviceKeeper(LiveQueue& queue, ClockPlayer& clock);
    DeviceKeeper(const DeviceKeeper&) = delete;
    DeviceKeeper& operator=(const DeviceKeeper&) = delete;

    // For the queue: a request has started the player.
    StartHook noteRequested();
    // Device while the device is open and not given up; whether it already runs the ticks is
    // the clock player's to say.
    SoundOutput output();

    struct Kept {
        std::unique_ptr<SdlOutput> output;  // started, if any
        std::unique_ptr<SdlAudioHold> hold;
    };
    // Gives the device up for good, whatever the thread is doing, and returns what it keeps
    // open, for the caller to detach and finish.
    Kept giveUp();

private:
    struct Shared;
    std::shared_ptr<Shared> shared_;  // also held by the thread
};

}  // namespace tavlik::sound
