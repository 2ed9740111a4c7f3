/*
 * Converts floating-point values to integers, by floor or by checked rounding; both checked
 * conversions share one template and report failure through fail().
 */
#include "support/numeric.h"

#include <cfenv>
#include <cmath>
#include <limits>

#include "support/fatal_error.h"

namespace tavlik::support {

namespace {

template <typename Int>
Int roundChecked(long double value, const char* where) {
    // NaN compares false with both limits below, so without this test it would reach the cast,
    // which is undefined for it.
    if (std::isnan(value)) fail(FatalKind::Overflow, where);
    // nearbyint rounds halves to even in the default rounding mode.
    const long double rounded = std::nearbyint(value);
    // The range is tested after rounding: for 16 bits, 32767.4 becomes 32767 and passes, while
    // 32767.5 becomes 32768 and fails.
    if (rounded < static_cast<long double>(std::numeric_limits<Int>::min()) ||
        rounded > static_cast<long double>(std::numeric_limits<Int>::max())) {
        fail(FatalKind::Overflow, where);
    }
    return static_cast<Int>(rounded);
}

}  // namespace

int floorToInt(double value) { return static_cast<int>(std::floor(value)); }

std::int16_t toInt16(long double value, const char* where) { return roundChecked<std::int16_t>(value, where); }

std::int32_t toInt32(long double value, const char* where) { return roundChecked<std::int32_t>(value, where); }

}  // namespace tavlik::support
