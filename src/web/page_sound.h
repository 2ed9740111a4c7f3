#pragma once
#include <chrono>
#include <cstdint>
#include <functional>

#include "sound/note_queue.h"
#include "sound/owned_port.h"
#include "sound/player_port.h"
#include "sound/tone_requests.h"

namespace tavlik::web {

// Runs the note player on the game's thread, caught up whenever a request looks at it. Its
// ticks come from the steady clock until the page's audio output takes over (the output is
// allowed only after a key or a click); from then on from the samples the output has played,
// so the game's queue and the output's copy of it tick together. Each start, entry and
// silence is passed to the page, stamped with its tick.
class PagePlayer final : public sound::PlayerPort {
public:
    // Runs before a request sleeps, e.g. to show the screen drawn so far.
    using BeforeWait = std::function<void()>;

    explicit PagePlayer(BeforeWait beforeWait) : beforeWait_(std::move(beforeWait)) {}

    void enqueue(const sound::QueueEntry& entry) override;
    void startPlayer() override;
    void waitForForeground() override;
    void silence() override;

    // From now on the ticks come from the audio output; returns the queue as it is now and
    // sets `tick` to the tick it has reached, the output's origin.
    const sound::NoteQueue& handOver(std::int64_t& tick);
    // Whether nothing sounds or waits at the tick reached: only then may the output sleep.
    bool soundsNothing();
    // The output is asleep or stopped: the steady clock takes the ticks back from the tick
    // they have reached.
    void fallBack();

private:
    using SteadyClock = std::chrono::steady_clock;

    std::int64_t steadyTicks() const;  // of the steady clock since the player was made
    std::int64_t ticksNow() const;
    void catchUp();
    void startIfWaiting();
    void waitTicks(std::uint32_t ticks);

    BeforeWait beforeWait_;
    sound::NoteQueue queue_;
    const SteadyClock::time_point origin_ = SteadyClock::now();
    std::int64_t ticksDone_ = 0;
    bool onAudio_ = false;
    std::int64_t audioOriginTick_ = 0;
    std::int64_t steadyBaseTick_ = 0;  // the steady clock's ticks count on from this
};

// The ToneDevice of the page.
class PageSound final : private sound::OwnedPort<PagePlayer>, public sound::ToneRequests {
public:
    explicit PageSound(PagePlayer::BeforeWait beforeWait) : OwnedPort(std::move(beforeWait)), ToneRequests(port_) {}

    const sound::NoteQueue& handOver(std::int64_t& tick) { return port_.handOver(tick); }
    bool soundsNothing() { return port_.soundsNothing(); }
    void fallBack() { port_.fallBack(); }
};

}  // namespace tavlik::web
