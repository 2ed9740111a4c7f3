#pragma once
#include <cstdint>

namespace tavlik::support {

// The integer part of a value, rounded toward minus infinity.
int floorToInt(double value);

// Conversions to the game's integer types: nearest integer, exact halves to the even
// neighbour; out of range is the fatal error "Overflow" (reported as happening `where`).
std::int16_t toInt16(long double value, const char* where);
std::int32_t toInt32(long double value, const char* where);

}  // namespace tavlik::support
