#include "support/random_source.h"

#include <bit>
#include <cstdint>

#include <gtest/gtest.h>

#include "support/time_of_day.h"

namespace tavlik::support {
namespace {

TEST(RandomSource, StartsAt327680AndFollowsTheGenerator) {
    RandomSource random;
    EXPECT_EQ(random.state(), 327680u);
    std::uint64_t s = 327680;
    for (int i = 0; i < 1000; ++i) {
        s = (s * 16598013 + 12820163) % (1u << 24);
        const float draw = random.next();
        ASSERT_EQ(random.state(), s);
        ASSERT_EQ(draw, static_cast<float>(s) / 16777216.0f);
        ASSERT_GE(draw, 0.0f);
        ASSERT_LT(draw, 1.0f);
    }
}

TEST(RandomSource, SeedingReplacesBits8To23FromTheWidenedTime) {
    struct Case {
        float time;
        std::uint32_t before;
    };
    for (const Case c : {Case{43200.0f, 327680}, Case{0.01f, 0xABCDEF}, Case{86399.99f, 0x123456},
                         Case{0.0f, 0xFFFFFF}}) {
        RandomSource random;
        random.setState(c.before);
        random.seed(c.time);
        const auto bits = std::bit_cast<std::uint64_t>(static_cast<double>(c.time));
        const std::uint32_t high = static_cast<std::uint32_t>((bits >> 32) & 0xFFFF);
        const std::uint32_t top = static_cast<std::uint32_t>((bits >> 48) & 0xFFFF);
        EXPECT_EQ(random.state() & 0xFF, c.before & 0xFF) << c.time;
        EXPECT_EQ(random.state() >> 8, high ^ top) << c.time;
    }
}

TEST(RandomSource, NoonSeedGivesAKnownState) {
    // 43200.0 as a double is 0x40E5180000000000: bits 32..47 are 0x1800, bits 48..63 0x40E5.
    RandomSource random;
    random.seed(43200.0f);
    EXPECT_EQ(random.state(), ((0x1800u ^ 0x40E5u) << 8) | (327680u & 0xFF));
}

TEST(TimeOfDay, CountsHundredthsSinceMidnight) {
    EXPECT_EQ(timeOfDayFrom(0, 0, 0, 0), 0.0f);
    EXPECT_EQ(timeOfDayFrom(12, 0, 0, 0), 43200.0f);
    EXPECT_EQ(timeOfDayFrom(23, 59, 59, 99), 8639999.0f / 100.0f);
    EXPECT_EQ(timeOfDayFrom(1, 2, 3, 45), 372345.0f / 100.0f);
}

}  // namespace
}  // namespace tavlik::support
