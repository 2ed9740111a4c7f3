#include "live/real_time_clock.h"

#include <algorithm>

#include "console/refresh_slots.h"

namespace tavlik::live {

namespace {

using SteadyClock = std::chrono::steady_clock;

// Far beyond any pause the game asks for, and far from overflowing the clock.
constexpr std::int64_t kLongestPauseSteps = std::int64_t{1} << 40;

}  // namespace

void RealTimeClock::pause(std::int64_t steps) {
    const auto start = SteadyClock::now();
    console_.present();
    if (steps < 1) return;
    sleepUntil(start + std::chrono::microseconds(std::min(steps, kLongestPauseSteps)));
}

// With its keys from a source (a replay) a key may be waiting at every poll: a refresh is
// held instead, so the screen is shown as it was.
void RealTimeClock::waitForKey() {
    if (console_.keysFromSource()) {
        holdRefresh();
        return;
    }
    console_.present();
    if (!console_.runEnd()) console_.waitForInput(console::Console::TimePoint::max());
}

// A screen left over by a present earlier in this refresh is shown by the wait when the next
// refresh comes, so it too stays in view for a whole refresh.
void RealTimeClock::holdRefresh() {
    console_.present();
    sleepUntil(console::nextRefreshSlot(SteadyClock::now()));
}

void RealTimeClock::sleepUntil(console::Console::TimePoint deadline) {
    while (!console_.runEnd() && SteadyClock::now() < deadline) console_.waitForInput(deadline);
}

}  // namespace tavlik::live
