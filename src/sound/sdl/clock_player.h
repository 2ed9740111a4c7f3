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
};

// Runs the player on the steady clock in a thread of its own, waking only where an entry
// ends (or a foreground wait may end) and sleeping on the queue while the player is stopped.
// Given an output, it first only watches it, and takes the ticks over when the output stops.
class ClockPlayer {
public:
    // How long a playing output may go without a callback before it counts as stopped.
    static constexpr std::chrono::milliseconds kStallLimit{500};

    explicit ClockPlayer(LiveQueue& queue, WatchedOutput* output = nullptr);
    ~ClockPlayer();
    ClockPlayer(const ClockPlayer&) = delete;
    ClockPlayer& operator=(const ClockPlayer&) = delete;

    // True once the thread runs the player's ticks.
    bool ticking();

private:
    using Clock = std::chrono::steady_clock;

    void run();
    void watchOutput(std::unique_lock<std::mutex>& held);
    void playTicks(std::unique_lock<std::mutex>& held);
    std::int64_t ticksNow() const;

    LiveQueue& queue_;
    WatchedOutput* output_;  // null once the thread is the clock; guarded by the queue lock
    bool stopping_ = false;  // guarded by the queue lock
    const Clock::time_point origin_ = Clock::now();
    std::uint64_t seenStarts_ = 0;
    std::int64_t ticksDone_ = 0;
    std::uint64_t lastBlocks_ = 0;
    Clock::time_point lastProgress_{};
    std::thread thread_;
};

}  // namespace tavlik::sound
