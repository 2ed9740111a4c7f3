#include "support/random_source.h"

#include <cstring>

namespace tavlik::support {

float RandomSource::next() {
    state_ = static_cast<std::uint32_t>((std::uint64_t{state_} * 16598013u + 12820163u) & kMask);
    return static_cast<float>(state_) / 16777216.0f;
}

void RandomSource::seed(float timeValue) {
    // memcpy rather than std::bit_cast, which the browser build's older C++ library lacks.
    const double widened = timeValue;
    std::uint64_t bits = 0;
    std::memcpy(&bits, &widened, sizeof bits);
    const auto mixed = static_cast<std::uint32_t>(((bits >> 32) ^ (bits >> 48)) & 0xFFFF);
    state_ = (state_ & 0xFF) | (mixed << 8);
}

}  // namespace tavlik::support
