#pragma once
#include <chrono>
#include <memory>

#include "sound/owned_port.h"
#include "sound/sdl/clock_player.h"
#include "sound/sdl/device_opening.h"
#include "sound/sdl/live_queue.h"
#include "sound/tone_requests.h"

namespace tavlik::sound {

// The program's sound: the player starts at once on the steady clock, silent but keeping
// its timing, while the audio device opens beside the game; the device takes the player over
// when it is ready, and gives it back if it stops mid-game.
class SystemSound final : private OwnedPort<LiveQueue>, public ToneRequests {
public:
    // How long the device may take to open before the program does without it.
    static constexpr std::chrono::milliseconds kDevicePatience{1000};

    explicit SystemSound(WaitHook whileWaiting, std::chrono::milliseconds patience = kDevicePatience);
    // Silence at once, then the device is closed. Never waits for the audio system.
    ~SystemSound() override;

    enum class Output {
        Opening,  // the clock plays while the device may still come
        Device,   // the device's callback plays
        Clock,    // the clock plays for good: no device, or it stopped
    };
    Output output();
    bool playerRunning() { return port_.playerRunning(); }

private:
    std::unique_ptr<ClockPlayer> clock_;
    DeviceOpening opening_;
};

// Opens the program's sound; returns without waiting for the audio device. `whileWaiting` is
// called on the game thread while a request waits (see WaitHook).
std::unique_ptr<SystemSound> openSystemSound(WaitHook whileWaiting);

// Async-signal-safe: silences the audio output at once, for signal handlers that end the
// program; a device that becomes ready afterwards stays silent too. Opening the sound again
// makes it audible again.
void silenceSoundNow() noexcept;

}  // namespace tavlik::sound
