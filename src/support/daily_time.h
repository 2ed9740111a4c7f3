#pragma once
#include "support/calendar_date.h"

namespace tavlik::support {

// The time of day that every start-up of a daily game (--daily) on the UTC date `date` seeds
// the random source from: the same for everyone on that date, and a different seed on each of
// 65,536 dates in a row (about 179 years). A checker of a daily game's recording compares its
// `time` lines with this.
float dailyTimeOfDay(const CalendarDate& date);

}  // namespace tavlik::support
