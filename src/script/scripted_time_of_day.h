#pragma once
#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

#include "support/time_of_day.h"

namespace tavlik::script {

// A script's times of day, one start-up after another; the last one repeats.
class ScriptedTimeOfDay : public support::TimeOfDay {
public:
    explicit ScriptedTimeOfDay(std::vector<float> times) : times_(std::move(times)) {}
    float secondsSinceMidnight() override {
        const float t = times_[std::min(startUps_, times_.size() - 1)];
        ++startUps_;
        return t;
    }
    std::size_t startUps() const { return startUps_; }

private:
    std::vector<float> times_;
    std::size_t startUps_ = 0;
};

}  // namespace tavlik::script
