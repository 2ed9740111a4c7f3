/*
 * Paces the game on the steady clock: its waits bring the screen up to date first, then run inside
 * the console, which goes on reading input and noticing signals meanwhile.
 */
#include "console/terminal_clock.h"

#include <algorithm>

#include "console/refresh_slots.h"

namespace tavlik::console {

namespace {

using SteadyClock = std::chrono::steady_clock;

// Far beyond any pause the game asks for, and far from overflowing the clock.
constexpr std::int64_t kLongestPauseSteps = std::int64_t{1} << 40;

}  // namespace

void TerminalClock::pause(std::int64_t steps) {
    // Taken before presenting, so the time spent drawing counts as part of the pause.
    const auto start = SteadyClock::now();
    console_.present();
    if (steps < 1) return;
    sleepUntil(start + std::chrono::microseconds(std::min(steps, kLongestPauseSteps)));
}

void TerminalClock::waitForKey() {
    console_.present();
    const auto now = SteadyClock::now();
    console_.waitForInput(std::chrono::ceil<std::chrono::microseconds>(nextRefreshSlot(now) - now));
}

void TerminalClock::holdRefresh() {
    console_.present();
    sleepUntil(nextRefreshSlot(SteadyClock::now()));
}

void TerminalClock::sleepUntil(SteadyClock::time_point deadline) {
    for (auto now = SteadyClock::now(); now < deadline; now = SteadyClock::now()) {
        // The console can return early for input, hence the loop; rounding up turns a last 300 ns
        // into 1 µs, not a zero wait that would spin.
        console_.waitForInput(std::chrono::ceil<std::chrono::microseconds>(deadline - now));
    }
}

}  // namespace tavlik::console
