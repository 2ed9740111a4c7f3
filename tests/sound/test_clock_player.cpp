// The clock player handing its ticks to an output and taking them back, checked against the
// steady clock only through what must come before what.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "sound/player_tick.h"
#include "sound/sdl/clock_player.h"
#include "sound_fixtures.h"

namespace tavlik::sound {
namespace {

using Steady = std::chrono::steady_clock;

// An output whose callback never runs: it stalls from the start.
struct SilentOutput final : WatchedOutput {
    std::uint64_t blocksPlayed() const override { return 0; }
    bool deviceStopped() const override { return false; }
    void abandon() override { abandoned = true; }
    std::atomic<bool> abandoned{false};
};

std::int64_t ticksBetween(Steady::time_point from, Steady::time_point to) {
    return ticksAt(std::chrono::duration_cast<std::chrono::nanoseconds>(to - from).count());
}

TEST(ClockHandOver, BringsThePlayerUpToTheTickAndTakesItBackFromAStalledOutput) {
    constexpr std::uint16_t kTicks = 5000;  // about 8.6 s
    LiveQueue queue({});
    ClockPlayer clock(queue);
    const auto beforeStart = Steady::now();
    queue.enqueue({EntryKind::Sounding, kTicks, 440});
    queue.startPlayer();
    ASSERT_TRUE(fixtures::eventually([&] {
        auto held = queue.lock();
        return queue.queue().waiting() == 0;
    }));
    const auto seenTaken = Steady::now();  // the entry was taken no later than this
    std::this_thread::sleep_for(std::chrono::milliseconds(200));

    SilentOutput output;
    std::int64_t left = 0;
    const auto beforeHandOver = Steady::now();
    {
        auto held = queue.lock();
        clock.handOver(output);
        left = queue.queue().ticksLeft();
    }
    queue.playerCv().notify_all();
    const auto afterHandOver = Steady::now();
    EXPECT_FALSE(clock.ticking());
    // Every tick since the entry was taken has run (the clock had slept until its end), and
    // no more than have passed since the start.
    EXPECT_LE(left, kTicks - ticksBetween(seenTaken, beforeHandOver) + 1);
    EXPECT_GE(left, kTicks - ticksBetween(beforeStart, afterHandOver) - 1);

    // The output never plays a block: the clock takes the ticks back after the stall limit.
    ASSERT_TRUE(fixtures::eventually([&] { return clock.ticking(); }));
    EXPECT_TRUE(output.abandoned);
    EXPECT_GE(Steady::now() - beforeHandOver, ClockPlayer::kStallLimit);
    EXPECT_TRUE(queue.playerRunning());
}

}  // namespace
}  // namespace tavlik::sound
