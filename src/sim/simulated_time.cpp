/*
 * Moves time forward only, then tells the observers in the order they were added.
 */
#include "sim/simulated_time.h"

namespace tavlik::sim {

void SimulatedTime::advanceTo(std::int64_t nanos) {
    if (nanos <= now_) return;
    now_ = nanos;
    for (auto& observer : observers_) observer(now_);
}

}  // namespace tavlik::sim
