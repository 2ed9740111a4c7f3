#pragma once
#include <chrono>
#include <cstdint>
#include <thread>

#include "sound/sdl/live_queue.h"

namespace tavlik::sound {

// An audio output whose callback runs the player; the clock thread watches it.
class WatchedOutput {
public:
    virtual ~WatchedOutput() = default;
    // Callbacks run so far.
    virtual std::uint64_t blocksPlayed() const = 0;
    // The device reports that it no longer plays.
    virtual bool deviceStopped() const = 0;
    // From now on the callback writes silence and leaves the queue alone. Called with the
    // queue locked, so the two never both run the player.
    virtual void abandon() = 0;
    virtual bool abandoned() const = 0;
};

// Runs the player on the steady clock in a thread of its own, waking only where an entry
// ends (or a foreground wait may end) and sleeping on the queue while the player is stopped.
// An output that becomes ready takes the ticks over; the thread then only watches it, and
// takes the ticks back when the output stops or is closed in silence.
class ClockPlayer {
public:
    // How long a playing output may go without a callback before it counts as stopped.
    static constexpr std::chrono::milliseconds kStallLimit{500};
    // How long a start waits for an output that was closed in silence and is opening again.
    static constexpr std::chrono::milliseconds kResumeLimit{250};

    explicit ClockPlayer(LiveQueue& queue, std::chrono::milliseconds resumeLimit = kResumeLimit);
    ~ClockPlayer();
    ClockPlayer(const ClockPlayer&) = delete;
    ClockPlayer& operator=(const ClockPlayer&) = delete;

    // True while the thread runs the player's ticks.
    bool ticking();

    // Called by `output`'s callback with the queue locked: the player is brought up to the
    // last whole tick the clock has reached, and from then on the callback runs the ticks.
    // The caller then notifies the queue's playerCv() after unlocking, so that the thread
    // stops sleeping towards the next entry's end and watches the output instead.
    void handOver(WatchedOutput& output);
    // With the queue locked and the player stopped: `output` is abandoned and the clock keeps
    // the time again. The output is expected back: the next start waits for it (at most
    // the resume limit), so that its first note is heard whole, on the output's tick grid.
    void takeBack(WatchedOutput& output);
    // With the queue locked: no output is coming back soon, so starts play at once.
    void expectNoOutput() { awaitOutput_ = false; }

private:
    using Clock = std::chrono::steady_clock;

    void run();
    void watchOutput(std::unique_lock<std::mutex>& held);
    void playTicks(std::unique_lock<std::mutex>& held);
    // Holds a start for the output expected back: true when the wait ended otherwise than by
    // running out (the output took over, the player stopped, the thread is stopping).
    bool holdStart(std::unique_lock<std::mutex>& held);
    // The output is abandoned and the clock runs the ticks from now.
    void release();
    // Runs the player's ticks up to now.
    void catchUp();
    std::int64_t ticksBy(Clock::time_point moment) const;

    LiveQueue& queue_;
    // Everything below is guarded by the queue lock.
    WatchedOutput* output_ = nullptr;  // the output running the ticks, if any
    bool stopping_ = false;
    bool awaitOutput_ = false;     // an output closed in silence is expected back
    std::uint64_t heldStart_ = 0;  // the start being held for it, if any
    Clock::time_point holdUntil_{};
    const std::chrono::milliseconds resumeLimit_;
    const Clock::time_point origin_ = Clock::now();
    std::uint64_t seenStarts_ = 0;
    std::int64_t ticksDone_ = 0;
    std::uint64_t lastBlocks_ = 0;
    Clock::time_point lastProgress_{};
    std::thread thread_;
};

}  // namespace tavlik::sound
