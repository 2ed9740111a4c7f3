// The clock player handing its ticks to an output and taking them back, checked against the
// steady clock only through what must come before what.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "sound/player_tick.h"
#include "sound/system/clock_player.h"
#include "sound_fixtures.h"

namespace tavlik::sound {
namespace {

using Steady = std::chrono::steady_clock;

// An output whose callback never runs: it stalls from the start.
struct SilentOutput final : WatchedOutput {
    std::uint64_t blocksPlayed() const override { return 0; }
    bool deviceStopped() const override { return false; }
    void abandon() override { isAbandoned = true; }
    bool abandoned() const override { return isAbandoned; }
    std::atomic<bool> isAbandoned{false};
};

std::int64_t ticksBetween(Steady::time_point from, Steady::time_point to) {
    return ticksAt(std::chrono::duration_cast<std::chrono::nanoseconds>(to - from).count());
}

// Queues one long note, starts the player and waits until the clock has taken it: when the
// start came (no later than `beforeStart`) and when the taking was seen (no earlier than it).
struct TakenNote {
    Steady::time_point beforeStart;
    Steady::time_point seenTaken;
};
TakenNote startAndTake(LiveQueue& queue, std::uint16_t ticks) {
    TakenNote note{Steady::now(), {}};
    queue.enqueue({EntryKind::Sounding, ticks, 440});
    queue.startPlayer();
    EXPECT_TRUE(fixtures::eventually([&] {
        auto held = queue.lock();
        return queue.queue().waiting() == 0;
    }));
    note.seenTaken = Steady::now();
    return note;
}

TEST(ClockHandOver, BringsThePlayerUpToTheTickAndTakesItBackFromAStalledOutput) {
    constexpr std::uint16_t kTicks = 5000;  // about 8.6 s
    LiveQueue queue({});
    ClockPlayer clock(queue);
    const auto [beforeStart, seenTaken] = startAndTake(queue, kTicks);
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
    EXPECT_TRUE(output.isAbandoned);
    EXPECT_GE(Steady::now() - beforeHandOver, ClockPlayer::kStallLimit);
    EXPECT_TRUE(queue.playerRunning());
}

// Hands the ticks to `output` with the player stopped, then takes them back as a device closed
// in silence is.
void closeInSilence(LiveQueue& queue, ClockPlayer& clock, SilentOutput& output) {
    auto held = queue.lock();
    clock.handOver(output);
    clock.takeBack(output);
}

std::uint16_t ticksLeftAtHandOver(LiveQueue& queue, ClockPlayer& clock, SilentOutput& output, int& waiting) {
    auto held = queue.lock();
    clock.handOver(output);
    waiting = queue.queue().waiting();
    return queue.queue().ticksLeft();
}

TEST(ClockResume, AStartWaitsForTheOutputClosedInSilenceAndSoundsWholeOnIt) {
    LiveQueue queue({});
    ClockPlayer clock(queue, std::chrono::hours(1));
    SilentOutput closed;
    closeInSilence(queue, clock, closed);
    EXPECT_TRUE(closed.isAbandoned);
    EXPECT_TRUE(clock.ticking());
    queue.enqueue({EntryKind::Sounding, 100, 440});
    queue.startPlayer();
    // Time enough for the clock to take the entry, were it not holding the start.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    SilentOutput reopened;
    int waiting = -1;
    EXPECT_EQ(ticksLeftAtHandOver(queue, clock, reopened, waiting), 0);
    EXPECT_EQ(waiting, 1) << "the entry is still to come: its first tick is the output's";
    EXPECT_FALSE(clock.ticking());
}

TEST(ClockResume, AnOutputLaterThanTheLimitFindsTheStartPlayedFromWhereItWasHeld) {
    constexpr std::uint16_t kTicks = 5000;
    LiveQueue queue({});
    ClockPlayer clock(queue, std::chrono::milliseconds(1));
    SilentOutput closed;
    closeInSilence(queue, clock, closed);
    const auto [beforeStart, seenTaken] = startAndTake(queue, kTicks);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    SilentOutput late;
    int waiting = -1;
    const auto beforeHandOver = Steady::now();
    const std::int64_t left = ticksLeftAtHandOver(queue, clock, late, waiting);
    const auto afterHandOver = Steady::now();
    // The ticks since the start was held have all run, as on the clock alone.
    EXPECT_LE(left, kTicks - ticksBetween(seenTaken, beforeHandOver) + 1);
    EXPECT_GE(left, kTicks - ticksBetween(beforeStart, afterHandOver) - 1);
}

}  // namespace
}  // namespace tavlik::sound
