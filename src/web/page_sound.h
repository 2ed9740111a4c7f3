#pragma once
#include <chrono>
#include <cstdint>
#include <functional>

#include "sound/game_player.h"
#include "sound/note_queue.h"
#include "sound/player_host.h"
#include "sound/tone_requests.h"

namespace tavlik::web {

// How far ahead of the audio output the game's queue runs, in samples: room for a stamped
// event to reach the worklet before its tick comes round. The page's script reads it, and the
// event numbers of sound::SoundEvent, from the game's module (tavlik_lead_samples,
// tavlik_sound_event_start).
inline constexpr int kLeadSamples = 2048;

// The page's ticks for the game's player: from the steady clock until the page's audio
// output takes over (the output is allowed only after a key or a click); from then on from
// the samples the output has played, so the game's queue and the output's copy of it tick
// together. Each start, entry and silence goes to the page, stamped with its tick.
class PageTicks final : public sound::PlayerHost {
public:
    // Runs before a request sleeps, e.g. to show the screen drawn so far.
    using BeforeWait = std::function<void()>;

    explicit PageTicks(BeforeWait beforeWait) : beforeWait_(std::move(beforeWait)) {}

    std::int64_t ticksNow() override;
    void waitUntilTick(std::int64_t tick) override;
    void stamped(const sound::StampedEvent& event) override;

    // From now on the ticks come from the audio output, `tick` being its origin.
    void followAudio(std::int64_t tick);
    // The steady clock takes the ticks back from `tick`.
    void followSteadyClock(std::int64_t tick);

private:
    using SteadyClock = std::chrono::steady_clock;

    std::int64_t steadyTicks() const;  // of the steady clock since this was made

    BeforeWait beforeWait_;
    const SteadyClock::time_point origin_ = SteadyClock::now();
    bool onAudio_ = false;
    std::int64_t audioOriginTick_ = 0;
    std::int64_t steadyBaseTick_ = 0;  // the steady clock's ticks count on from this
};

// What a PageSound is made of, built before the requests that keep the player.
struct PageSoundParts {
    explicit PageSoundParts(PageTicks::BeforeWait beforeWait) : ticks(std::move(beforeWait)) {}
    PageTicks ticks;
    sound::GamePlayer player{ticks};
};

// The ToneDevice of the page: the game's player on the page's ticks.
class PageSound final : private PageSoundParts, public sound::ToneRequests {
public:
    explicit PageSound(PageTicks::BeforeWait beforeWait)
        : PageSoundParts(std::move(beforeWait)), ToneRequests(player) {}

    // The audio output takes the ticks over: returns the queue as it is now and sets `tick`
    // to the tick it has reached, the output's origin.
    const sound::NoteQueue& handOver(std::int64_t& tick);
    // Whether nothing sounds or waits at the tick reached: only then may the output sleep.
    bool soundsNothing() { return !player.queue().running(); }
    // The output is asleep or stopped: the steady clock takes the ticks back.
    void fallBack();
};

}  // namespace tavlik::web
