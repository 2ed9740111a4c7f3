/*
 * Checks the number conversions, text helpers and fatal error messages at the values where their
 * rules change. The tests call the functions directly on literals and share no state, so they can
 * run in any order. A conversion that fails shows itself as a thrown FatalError, which carries a
 * kind and the caller's own place string.
 */
#include <cstdint>

#include <gtest/gtest.h>

#include "support/fatal_error.h"
#include "support/numeric.h"
#include "support/text.h"

namespace tavlik::support {
namespace {

TEST(Numeric, RoundsHalvesToEven) {
    struct Case {
        long double value;
        std::int32_t expected;
    };
    // The range is judged after rounding: -2147483648.5 ties to the even -2147483648 and still
    // fits.
    for (const Case c : {Case{62.5L, 62}, Case{63.5L, 64}, Case{-2.5L, -2}, Case{-3.5L, -4}, Case{2.4999L, 2},
                         Case{2147483647.4L, 2147483647}, Case{-2147483648.5L, -2147483648}}) {
        EXPECT_EQ(toInt32(c.value, "here"), c.expected) << static_cast<double>(c.value);
    }
    EXPECT_EQ(toInt16(32767.49L, "here"), 32767);
    EXPECT_EQ(toInt16(-32768.5L, "here"), -32768);
}

TEST(Numeric, OutOfRangeIsOverflow) {
    // 2147483647.5 ties to the even 2147483648, one past the largest value.
    for (const long double value : {2147483647.5L, -2147483649.0L, 3e9L}) {
        try {
            (void)toInt32(value, "in a test");
            FAIL() << "no error for " << static_cast<double>(value);
        } catch (const FatalError& error) {
            EXPECT_EQ(error.kind(), FatalKind::Overflow);
            EXPECT_EQ(error.where(), "in a test");
        }
    }
    EXPECT_THROW((void)toInt16(32767.5L, "x"), FatalError);
    EXPECT_THROW((void)toInt16(-32769.0L, "x"), FatalError);
}

TEST(Numeric, IntegerPartRoundsTowardMinusInfinity) {
    EXPECT_EQ(floorToInt(3.99), 3);
    // Truncation would give 0 here.
    EXPECT_EQ(floorToInt(-0.5), -1);
    EXPECT_EQ(floorToInt(0.0), 0);
}

TEST(Text, FindAndSubstring) {
    // Positions count from 1, and 0 means not found.
    EXPECT_EQ(findText("/D50", "/D"), 1u);
    EXPECT_EQ(findText("X/D", "/D"), 2u);
    EXPECT_EQ(findText("ABC", "?"), 0u);
    EXPECT_EQ(findText("", ""), 0u);
    EXPECT_EQ(findText("A", ""), 1u);
    EXPECT_EQ(substring("/D1234567", 3, 6), "123456");
    EXPECT_EQ(substring("/D12", 3, 6), "12");
    EXPECT_EQ(substring("/D", 3, 6), "");
}

TEST(FatalError, MessagesAsTheReportShowsThem) {
    EXPECT_STREQ(fatalMessage(FatalKind::Overflow), "Overflow");
    EXPECT_STREQ(fatalMessage(FatalKind::TypeMismatch), "Type mismatch");
    EXPECT_STREQ(fatalMessage(FatalKind::IllegalFunctionCall), "Illegal function call");
}

}  // namespace
}  // namespace tavlik::support
