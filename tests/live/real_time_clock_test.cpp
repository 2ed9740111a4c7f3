/*
 * Checks how the real-time clock turns pauses, key waits and refresh holds into calls on a
 * console. Each case gives a fresh recording console to a clock, makes one request, then reads
 * back the order of the calls and the deadlines asked for. The pause and the hold run against the
 * real steady clock, so their deadlines are checked against times taken around the request.
 */
#include "live/real_time_clock.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/refresh_slots.h"

namespace tavlik::console {
namespace {

using SteadyClock = std::chrono::steady_clock;

// Records the clock's calls; its waits return at once, so the clock's own loop does the
// waiting and every deadline it asks for can be checked.
class RecordingConsole final : public Console {
public:
    std::string readKey() override { return {}; }
    void present() override { calls.push_back("present"); }
    void waitForInput(TimePoint deadline) override {
        calls.push_back("wait");
        deadlines.push_back(deadline);
    }

    std::vector<std::string> calls;
    std::vector<TimePoint> deadlines;
};

TEST(RealTimeClock, EmptyPauseOnlyPresents) {
    // Zero and a negative count both mean no time at all: the screen is still shown once, and no
    // wait is asked for.
    for (const std::int64_t steps : {0, -5}) {
        RecordingConsole console;
        live::RealTimeClock clock(console);
        clock.pause(steps);
        EXPECT_EQ(console.calls, std::vector<std::string>{"present"}) << steps;
    }
}

TEST(RealTimeClock, PausePresentsFirstThenWaitsForItsOwnEnd) {
    RecordingConsole console;
    live::RealTimeClock clock(console);
    const auto before = SteadyClock::now();
    clock.pause(2000);
    const auto after = SteadyClock::now();
    // How often the loop comes round depends on real time, so the waits have no exact count. At
    // least one is needed, or the deadline checks below would pass over an empty list.
    ASSERT_GE(console.calls.size(), 2u);
    EXPECT_EQ(console.calls.front(), "present");
    for (std::size_t call = 1; call < console.calls.size(); ++call) EXPECT_EQ(console.calls[call], "wait");
    // One deadline for the whole pause, 2 ms after it began; it is over when the pause returns.
    for (const auto deadline : console.deadlines) {
        EXPECT_EQ(deadline, console.deadlines.front());
        EXPECT_GE(deadline, before + std::chrono::microseconds(2000));
        EXPECT_LE(deadline, after);
    }
}

TEST(RealTimeClock, KeyWaitHasNoDeadline) {
    RecordingConsole console;
    live::RealTimeClock clock(console);
    clock.waitForKey();
    EXPECT_EQ(console.calls, (std::vector<std::string>{"present", "wait"}));
    EXPECT_EQ(console.deadlines.at(0), Console::TimePoint::max());
}

TEST(RealTimeClock, RefreshHoldLastsUntilTheNextRefresh) {
    RecordingConsole console;
    live::RealTimeClock clock(console);
    const auto before = SteadyClock::now();
    clock.holdRefresh();
    ASSERT_GE(console.calls.size(), 2u);
    EXPECT_EQ(console.calls.front(), "present");
    for (const auto deadline : console.deadlines) {
        // Strictly later, so a hold begun right on a refresh runs on to the next one, at most a
        // whole period away.
        EXPECT_GT(deadline, before);
        EXPECT_LE(deadline, before + kRefreshPeriod);
        EXPECT_EQ(refreshSlot(deadline) * kRefreshPeriod, deadline.time_since_epoch()) << "on a refresh";
    }
}

}  // namespace
}  // namespace tavlik::console
