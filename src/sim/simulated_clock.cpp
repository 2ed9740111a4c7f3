/*
 * Advances simulated time by 1000 ns a step; zero or negative steps change nothing.
 */
#include "sim/simulated_clock.h"

namespace tavlik::sim {

void SimulatedClock::pause(std::int64_t steps) {
    if (steps > 0) time_.advanceBy(steps * 1000);
}

}  // namespace tavlik::sim
