/*
 * Advances simulated time 1000 ns per step; zero or negative pauses only reach the observer.
 */
#include "sim/simulated_platform.h"

namespace tavlik::sim {

void SimulatedPlatform::Waits::pause(std::int64_t steps) {
    if (observer) observer(steps);
    if (steps > 0) time_.advanceBy(steps * 1000);
}

}  // namespace tavlik::sim
