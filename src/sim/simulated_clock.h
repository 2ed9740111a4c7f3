#pragma once
#include "sim/simulated_time.h"
#include "support/clock.h"

namespace tavlik::sim {

// Pauses and waits advance simulated time instead of sleeping.
class SimulatedClock final : public support::Clock {
public:
    static constexpr std::int64_t kRefreshNanos = 1'000'000'000 / 60;

    explicit SimulatedClock(SimulatedTime& time) : time_(time) {}
    void pause(std::int64_t steps) override;
    void waitForKey() override { time_.advanceBy(kRefreshNanos); }
    void holdRefresh() override { time_.advanceBy(kRefreshNanos); }

private:
    SimulatedTime& time_;
};

}  // namespace tavlik::sim
