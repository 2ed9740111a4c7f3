/*
 * These tests cover the way from the program's arguments to the delay count: the arguments are
 * joined into one line, the line is normalised, and the delay is read from the result.
 * readDelayCount gets normalised text here, so lower-case switches and leading blanks are dealt
 * with before it runs. The number reader is also tested by itself, for its stopping rule, its
 * precision and very small values.
 */
#include "game/command_line.h"

#include <cmath>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "support/fatal_error.h"

namespace tavlik::game {
namespace {

using support::FatalError;
using support::FatalKind;

struct DelayCase {
    std::string typed;
    std::optional<std::int32_t> delay;  // empty: the fatal error below
    FatalKind error = FatalKind::Overflow;
};

// The number counts thousands: "/D1.5" gives 1500, and a line without the switch gives 100000. The
// first of two switches wins, and "/D1234567" uses six digits, giving 123456000. "/D3E6" would be
// 3,000,000,000, more than 32 bits with a sign can hold. A trailing % is accepted after 50 but is
// a type mismatch after 1.5 or 40000.
TEST(ReadDelayCount, ReadsTheSwitchInEachOfItsForms) {
    const DelayCase cases[] = {
        {"", 100000},
        {"/D50", 50000},
        {"/d50", 50000},
        {"/D 50", 50000},
        {"  /D 50", 50000},
        {"/D5 0", 50000},
        {"/D1.5", 1500},
        {"/D.0625", 62},
        {"/D.0025", 3},
        {"/D2E3", 2000000},
        {"/D-5", -5000},
        {"/D", 0},
        {"/DX", 0},
        {"/D1234567", 123456000},
        {"/D9999999", 999999000},
        {"/D50 /D10", 50000},
        {"/D-1", -1000},
        {"/D5E", 5000},
        {"/D5D1", 50000},
        {"/D1E-310", 0},
        {"/D50!", 50000},
        {"/D1.5#", 1500},
        {"/D50%", 50000},
        {"/D-50&", -50000},
        {"/D&H10", 0},
        {"/D3E6", std::nullopt, FatalKind::Overflow},
        {"/D1E999", std::nullopt, FatalKind::Overflow},
        {"/D1.5%", std::nullopt, FatalKind::TypeMismatch},
        {"/D2E3&", std::nullopt, FatalKind::TypeMismatch},
        {"/D%", std::nullopt, FatalKind::TypeMismatch},
        {"/D40000%", std::nullopt, FatalKind::TypeMismatch},
    };
    for (const auto& c : cases) {
        const std::string line = normaliseCommandLine(c.typed);
        if (c.delay) {
            EXPECT_EQ(readDelayCount(line), *c.delay) << c.typed;
            continue;
        }
        try {
            (void)readDelayCount(line);
            // Reached when the call returned normally, which is a failure for a case without a
            // delay.
            ADD_FAILURE() << "no fatal error for " << c.typed;
        } catch (const FatalError& error) {
            EXPECT_EQ(error.kind(), c.error) << c.typed;
        }
    }
}

// Blanks and line breaks are skipped even between digits, so the first input reads as 1, 2, 3 and
// stops at the x. Text without any digits gives zero, not an error.
TEST(ReadNumber, SkipsBlanksAndLineBreaksAndStopsAtTheFirstForeignCharacter) {
    EXPECT_EQ(readNumber(" \t\n1 2\r3x9"), 123.0);
    EXPECT_EQ(readNumber("1.2.3"), 1.2);
    EXPECT_EQ(readNumber("-.5e+1"), -5.0);
    EXPECT_EQ(readNumber("E5"), 0.0);
    EXPECT_EQ(readNumber("."), 0.0);
    EXPECT_EQ(readNumber(""), 0.0);
    EXPECT_EQ(readNumber("+7"), 7.0);
}

// Leading zeros do not use up the eighteen digits, before or after the point: twenty-two of them
// in front of 42 still give 42.
TEST(ReadNumber, UsesAtMostEighteenSignificantDigits) {
    // The 19th and later digits only scale the value.
    EXPECT_EQ(readNumber("1234567890123456789"), 1234567890123456780.0);
    EXPECT_EQ(readNumber("0.0000123456789012345678999"), 0.0000123456789012345678);
    EXPECT_EQ(readNumber("000000000000000000000042"), 42.0);
}

TEST(ReadNumber, TinyValuesGoSubnormalOrZero) {
    EXPECT_EQ(readNumber("1E-400"), 0.0);
    const double subnormal = readNumber("5E-320");
    EXPECT_GT(subnormal, 0.0);
    EXPECT_EQ(std::fpclassify(subnormal), FP_SUBNORMAL);
}

// A carriage return or a NUL ends the line, a tab is not a leading blank, and a byte outside ASCII
// is left as it is.
TEST(NormaliseCommandLine, SkipsLeadingBlanksOnlyAndUpperCasesLetters) {
    EXPECT_EQ(normaliseCommandLine("  /d 50 x "), "/D 50 X ");
    EXPECT_EQ(normaliseCommandLine("\t/d5"), "\t/D5");
    EXPECT_EQ(normaliseCommandLine("/d5\r/d9"), "/D5");
    // The length is given because the literal would otherwise end at its NUL and the case would
    // test nothing.
    EXPECT_EQ(normaliseCommandLine(std::string("/d5\0/d9", 7)), "/D5");
    EXPECT_EQ(normaliseCommandLine("\xe9/d"), "\xe9/D");
}

// A help switch is translated when it is a whole argument, so "x-h" is left alone.
TEST(JoinArguments, JoinsWithSingleBlanksAndReadsTheUnixHelpSwitches) {
    EXPECT_EQ(joinArguments({}), "");
    EXPECT_EQ(joinArguments({"/D", "50"}), "/D 50");
    EXPECT_EQ(joinArguments({"-h"}), "/?");
    EXPECT_EQ(joinArguments({"/D50", "--help"}), "/D50 /?");
    EXPECT_EQ(joinArguments({"x-h"}), "x-h");
}

}  // namespace
}  // namespace tavlik::game
