#pragma once
#include "support/calendar_date.h"

namespace tavlik::support {

// Today's date from the system's clock, in UTC: the same for everyone at that moment.
class SystemUtcDate final : public UtcDate {
public:
    CalendarDate today() override;
};

}  // namespace tavlik::support
