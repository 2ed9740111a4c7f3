#include "support/random_source.h"

#include <cstdint>

#include <gtest/gtest.h>

#include "support/time_of_day.h"

namespace tavlik::support {
namespace {

// Known values of the generator, worked out by hand from its definition, so that a slip in
// the multiplier, the increment or the 24-bit wrap shows here.
TEST(RandomSource, StartsAt327680AndGivesItsKnownSequence) {
    RandomSource random;
    EXPECT_EQ(random.state(), 327680u);
    for (const std::uint32_t expected : {11837123u, 8949370u, 9722709u, 4858052u, 5065847u}) {
        const float draw = random.next();
        EXPECT_EQ(random.state(), expected);
        EXPECT_EQ(draw, static_cast<float>(expected) / 16777216.0f);  // exact: 24 bits fit a float
    }
    for (int i = 5; i < 1000; ++i) random.next();
    EXPECT_EQ(random.state(), 7849384u);
}

TEST(RandomSource, SeedingReplacesBits8To23FromTheWidenedTime) {
    struct Case {
        float time;
        std::uint32_t before;
        std::uint32_t after;
    };
    // 43200.0 widens to 0x40E5180000000000: bits 32..47 are 0x1800, bits 48..63 0x40E5, and
    // 0x1800 ^ 0x40E5 = 0x58E5 replaces bits 8..23. Bits 0..7 always stay.
    for (const Case c : {Case{43200.0f, 327680, 0x58E500}, Case{0.01f, 0xABCDEF, 0x4565EF},
                         Case{86399.99f, 0x123456, 0x570A56}, Case{0.0f, 0xFFFFFF, 0x0000FF}}) {
        RandomSource random;
        random.setState(c.before);
        random.seed(c.time);
        EXPECT_EQ(random.state(), c.after) << c.time;
    }
}

TEST(TimeOfDay, CountsHundredthsSinceMidnight) {
    EXPECT_EQ(timeOfDayFrom(0, 0, 0, 0), 0.0f);
    EXPECT_EQ(timeOfDayFrom(12, 0, 0, 0), 43200.0f);
    EXPECT_EQ(timeOfDayFrom(23, 59, 59, 99), 8639999.0f / 100.0f);
    EXPECT_EQ(timeOfDayFrom(1, 2, 3, 45), 372345.0f / 100.0f);
}

}  // namespace
}  // namespace tavlik::support
