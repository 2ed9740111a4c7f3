/*
 * Tells the observer of each pause, even an empty one, before time moves.
 */
#include "sim/simulated_platform.h"

namespace tavlik::sim {

void SimulatedPlatform::pause(std::int64_t steps) {
    if (pauseObserver_) pauseObserver_(steps);
    if (steps > 0) time.advanceBy(steps * 1000);
}

}  // namespace tavlik::sim
