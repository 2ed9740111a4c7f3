#pragma once
#include <memory>

#include "sound/owned_port.h"
#include "sound/sdl/clock_player.h"
#include "sound/sdl/device_keeper.h"
#include "sound/sdl/live_queue.h"
#include "sound/tone_requests.h"

namespace tavlik::sound {

// The program's sound: the player runs at once on the steady clock, silent but keeping its
// timing; the audio device is opened beside the game at the first note and takes the player
// over when it is ready, is closed in silence, and gives the player back if it stops mid-game.
class SystemSound final : private OwnedPort<LiveQueue>, public ToneRequests {
public:
    explicit SystemSound(WaitHook whileWaiting);
    // Silence at once, then the device is closed. Never waits for the audio system.
    ~SystemSound() override;

    using Output = SoundOutput;
    Output output();
    bool playerRunning() { return port_.playerRunning(); }

private:
    std::unique_ptr<ClockPlayer> clock_;
    DeviceKeeper keeper_;
};

// Opens the program's sound; returns without waiting for the audio device. `whileWaiting` is
// called on the game thread while a request waits (see WaitHook).
std::unique_ptr<SystemSound> openSystemSound(WaitHook whileWaiting);

// Async-signal-safe: silences the audio output at once, for signal handlers that end the
// program; a device that becomes ready afterwards stays silent too. Opening the sound again
// makes it audible again.
void silenceSoundNow() noexcept;

}  // namespace tavlik::sound
