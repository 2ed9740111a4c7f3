#pragma once
#include <cstdint>

namespace tavlik::support {

// The game's 24-bit linear congruential generator. Its sequence is part of the rules:
// the dot glyph and every chaser decision come from it.
class RandomSource {
public:
    static constexpr std::uint32_t kStartState = 327680;

    // One draw in [0, 1).
    float next();
    // Replaces bits 8..23 of the state from the widened time value; bits 0..7 stay.
    void seed(float timeValue);

    std::uint32_t state() const { return state_; }
    // A fresh source whose bits 0..7 are those an earlier game left (seeding keeps them).
    void setLowBits(std::uint8_t bits) { state_ = (kStartState & ~std::uint32_t{0xFF}) | bits; }
    void setState(std::uint32_t state) { state_ = state & kMask; }

private:
    static constexpr std::uint32_t kMask = 0xFFFFFF;
    std::uint32_t state_ = kStartState;
};

}  // namespace tavlik::support
