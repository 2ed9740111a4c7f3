#pragma once
#include "support/time_of_day.h"

namespace tavlik::support {

// The time of day from the system's clock, in local time.
class SystemTimeOfDay final : public TimeOfDay {
public:
    float secondsSinceMidnight() override;
};

}  // namespace tavlik::support
