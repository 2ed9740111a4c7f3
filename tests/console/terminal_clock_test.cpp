/*
 * Checks a TerminalClock through the calls it makes on its console. Each test gives the clock a
 * recording console, runs a pause or a wait, then compares the recorded call names in order. Where
 * the clock waits, the limits it passed are checked too, but not the time that really went by.
 */
#include "console/terminal_clock.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/refresh_slots.h"

namespace tavlik::console {
namespace {

// Records the clock's calls; its waits return at once, so the clock's own loop does the
// waiting and every limit it asks for can be checked.
class RecordingConsole final : public Console {
public:
    std::string pollKey() override { return {}; }
    void present() override { calls.push_back("present"); }
    void waitForInput(std::chrono::microseconds limit) override {
        calls.push_back("wait");
        limits.push_back(limit);
    }
    void restoreConsole() override {}

    std::vector<std::string> calls;
    std::vector<std::chrono::microseconds> limits;
};

TEST(TerminalClock, EmptyPauseOnlyPresents) {
    for (const std::int64_t steps : {0, -5}) {
        // Made anew for each value, or the second run would also see the first one's "present".
        RecordingConsole console;
        TerminalClock clock(console);
        clock.pause(steps);
        EXPECT_EQ(console.calls, std::vector<std::string>{"present"}) << steps;
    }
}

TEST(TerminalClock, PausePresentsFirstThenWaitsNoLongerThanAsked) {
    RecordingConsole console;
    TerminalClock clock(console);
    clock.pause(2000);
    // Stops the test here, as front() on an empty vector is undefined.
    ASSERT_GE(console.calls.size(), 2u);
    EXPECT_EQ(console.calls.front(), "present");
    for (std::size_t call = 1; call < console.calls.size(); ++call) EXPECT_EQ(console.calls[call], "wait");
    for (const auto limit : console.limits) {
        EXPECT_GT(limit.count(), 0);
        EXPECT_LE(limit.count(), 2000);
    }
}

TEST(TerminalClock, KeyWaitAndRefreshHoldLastAtMostOneRefresh) {
    // Rounded up, so a period with a fraction of a microsecond does not give a bound below itself.
    const auto refresh = std::chrono::ceil<std::chrono::microseconds>(kRefreshPeriod);
    RecordingConsole console;
    TerminalClock clock(console);
    clock.waitForKey();
    EXPECT_EQ(console.calls, (std::vector<std::string>{"present", "wait"}));
    clock.holdRefresh();
    // Index 2 follows the two calls checked above; at() throws if holdRefresh() made none.
    EXPECT_EQ(console.calls.at(2), "present");
    for (const auto limit : console.limits) EXPECT_LE(limit, refresh);
}

}  // namespace
}  // namespace tavlik::console
