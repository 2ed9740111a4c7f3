#pragma once
#include <chrono>
#include <functional>
#include <memory>

#include "sound/game_player.h"
#include "sound/player_host.h"
#include "sound/system/audio_follower.h"
#include "sound/tone_requests.h"

namespace tavlik::sound {

class PulseOutput;
class SdlOpening;

// Runs on the game's thread while a request waits for its ticks: returns by `deadline`, or
// earlier (for a key, a resize or a signal). Without one the thread sleeps until then.
using WaitHook = std::function<void(std::chrono::steady_clock::time_point deadline)>;

// Counts the player's ticks on the steady clock from its making.
class SteadyTicks final : public PlayerHost {
public:
    using Clock = std::chrono::steady_clock;
    Clock::time_point origin() const { return origin_; }
    std::int64_t ticksNow() override;
    void waitUntilTick(std::int64_t tick) override;
    void stamped(const StampedEvent& event) override { onEvent_(event); }

    SteadyTicks(WaitHook whileWaiting, std::function<void(const StampedEvent&)> onEvent)
        : whileWaiting_(std::move(whileWaiting)), onEvent_(std::move(onEvent)) {}

private:
    const Clock::time_point origin_ = Clock::now();
    WaitHook whileWaiting_;
    std::function<void(const StampedEvent&)> onEvent_;
};

// What the system's sound is made of, built before the requests that keep the player.
struct SystemSoundParts {
    SystemSoundParts(WaitHook whileWaiting, std::function<void(const StampedEvent&)> onEvent)
        : ticks(std::move(whileWaiting), std::move(onEvent)) {}

    SteadyTicks ticks;
    GamePlayer player{ticks};
    // Held apart: a device stuck in its driver keeps it for the process's life.
    std::unique_ptr<AudioFollower> follower = std::make_unique<AudioFollower>(ticks.origin());
};

// The program's sound: the game's player on the steady clock, and an audio output opened at
// the first note that follows its events: a pulse server's stream, or SDL's device when there
// is no pulse server. The game never waits for the output, nor the output for the game.
class SystemSound final : private SystemSoundParts, public ToneRequests {
public:
    explicit SystemSound(WaitHook whileWaiting);
    // Silence at once, then the output is closed; waits on no sound server.
    ~SystemSound() override;
    SystemSound(const SystemSound&) = delete;
    SystemSound& operator=(const SystemSound&) = delete;

private:
    void followed(const StampedEvent& event);
    void wakeOutput();

    std::unique_ptr<PulseOutput> pulse_;
    std::unique_ptr<SdlOpening> sdl_;
};

std::unique_ptr<SystemSound> openSystemSound(WaitHook whileWaiting);

// Async-signal-safe: silences the audio output at once, for signal handlers that end the
// program. Opening the sound again makes it audible again.
void silenceSoundNow() noexcept;

}  // namespace tavlik::sound
