// The daily game's seed: the UTC date read at each start-up, the same for every start-up and
// everyone on that date, another on the next; and the tests' fixed clock that stands in for
// the system's.
#include "support/daily_time.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "support/random_source.h"
#include "support/start_up_time.h"
#include "support/time_of_day.h"

namespace tavlik::support {
namespace {

// A system whose clock the test sets.
struct SetClock final : TimeOfDay, UtcDate {
    // One object stands for both the clock and the calendar, so the tests pass it twice to
    // StartUpTime. A test changes the two fields between readings, and the next reading must see
    // the change.
    float secondsSinceMidnight() override { return seconds; }
    CalendarDate today() override { return date; }
    float seconds = 0;
    CalendarDate date{2027, 1, 1};
};

// The state a fresh generator takes from this time of day. Seeding replaces only bits 8 to 23 and
// keeps the low byte, so a new generator for each call makes two results differ only through their
// times.
std::uint32_t seedOf(float seconds) {
    RandomSource random;
    random.seed(seconds);
    return random.state();
}

TEST(CalendarDate, ReadsOnlyARealDateInItsOneForm) {
    struct Case {
        const char* text;
        bool read;
    };
    // The years 2000 and 1900 tell the 400-year leap rule from the 100-year one. "+027-01-01" has
    // the right length and dashes, but a sign where a digit belongs.
    for (const Case& c :
         {Case{"2027-01-01", true}, Case{"2024-02-29", true}, Case{"2000-02-29", true}, Case{"9999-12-31", true},
          Case{"0001-01-01", true}, Case{"2023-02-29", false}, Case{"1900-02-29", false}, Case{"2027-04-31", false},
          Case{"2027-13-01", false}, Case{"2027-00-10", false}, Case{"0000-01-01", false}, Case{"2027-1-01", false},
          Case{"2027-01-01 ", false}, Case{"2027/01/01", false}, Case{"+027-01-01", false}, Case{"", false}}) {
        const auto date = readDate(c.text);
        EXPECT_EQ(date.has_value(), c.read) << c.text;
        if (date) {
            // Whatever is accepted must be written back character for character.
            EXPECT_EQ(dateText(*date), c.text);
        }
    }
}

TEST(CalendarDate, CountsDaysFromTheFirstOf1970) {
    EXPECT_EQ(dayNumber({1970, 1, 1}), 0);
    // 30 years of 365 days are 10950, the leap days of 1972 to 1996 add 7, January and February of
    // 2000 add 31 + 29: 11017.
    EXPECT_EQ(dayNumber({2000, 3, 1}), 11017);
    EXPECT_EQ(dayNumber({1969, 12, 31}), -1);
    EXPECT_EQ(dayNumber({2027, 1, 1}) - dayNumber({2026, 12, 31}), 1);
    // Steps of 97 days cross some 3.65 million days in about 37,650 rounds, and as 97 shares no
    // factor with 365 or 366, they land on changing days of the year.
    for (std::int64_t day = dayNumber({1, 1, 1}); day <= dayNumber({9999, 12, 31}); day += 97) {
        const CalendarDate date = dateOfDay(day);
        ASSERT_TRUE(isCalendarDate(date.year, date.month, date.day)) << day;
        ASSERT_EQ(dayNumber(date), day) << dateText(date);
    }
}

TEST(DailyTime, EveryStartUpOnADateSeedsAlikeAndTheNextDateOtherwise) {
    SetClock system;
    StartUpTime daily(true, std::nullopt, system, system);
    system.seconds = timeOfDayFrom(9, 0, 0, 0);
    const float first = daily.secondsSinceMidnight();
    system.seconds = timeOfDayFrom(23, 59, 59, 99);  // the time of day plays no part
    const float second = daily.secondsSinceMidnight();
    EXPECT_EQ(first, second);
    EXPECT_EQ(first, dailyTimeOfDay({2027, 1, 1}));
    EXPECT_EQ(daily.dailyDate(), (CalendarDate{2027, 1, 1}));
    system.date = {2027, 1, 2};
    const float next = daily.secondsSinceMidnight();
    // Compares the seeds, not the seconds: two different times could still leave the same 16 bits
    // in the generator.
    EXPECT_NE(seedOf(next), seedOf(first));
    EXPECT_EQ(daily.dailyDate(), (CalendarDate{2027, 1, 2}));
    EXPECT_FALSE(daily.testClock());
}

// Seeding sets 16 bits, so 65536 is the most states a fresh generator can reach: each must come up
// exactly once, and a single repeat leaves the set one short.
TEST(DailyTime, SixtyFiveThousandDatesInARowSeedDifferentlyAtHundredthsTheRecordingKeeps) {
    std::set<std::uint32_t> seeds;
    const std::int64_t first = dayNumber({2020, 1, 1});
    for (std::int64_t day = first; day < first + 65536; ++day) {
        const float seconds = dailyTimeOfDay(dateOfDay(day));
        seeds.insert(seedOf(seconds));
        // A time of day that a recording's "time" line writes as it is.
        const int centis = static_cast<int>(std::lround(static_cast<double>(seconds) * 100.0));
        // The whole count goes in as hundredths and must give the same float exactly; a time
        // between two hundredths would come back changed.
        ASSERT_EQ(timeOfDayFrom(0, 0, 0, centis), seconds) << dateText(dateOfDay(day));
    }
    EXPECT_EQ(seeds.size(), 65536u);
}

TEST(StartUpTime, WithoutDailyItIsTheClocksTimeOfDay) {
    SetClock system;
    system.seconds = timeOfDayFrom(14, 5, 9, 37);
    StartUpTime clock(false, std::nullopt, system, system);
    EXPECT_EQ(clock.secondsSinceMidnight(), timeOfDayFrom(14, 5, 9, 37));
    EXPECT_FALSE(clock.dailyDate());
    EXPECT_FALSE(clock.testClock());
}

TEST(StartUpTime, TheTestClockStandsInForTheSystemsAndSaysSo) {
    SetClock system;
    system.seconds = timeOfDayFrom(14, 5, 9, 37);
    const auto fixed = readTestClock("2030-06-15T08:00:03.00");
    ASSERT_TRUE(fixed);
    StartUpTime clock(false, fixed, system, system);
    EXPECT_EQ(clock.secondsSinceMidnight(), timeOfDayFrom(8, 0, 3, 0));
    EXPECT_TRUE(clock.testClock());
    StartUpTime daily(true, fixed, system, system);
    // The system's date is still 2027-01-01, so this value can come only from the test clock's
    // date; its 08:00:03 plays no part.
    EXPECT_EQ(daily.secondsSinceMidnight(), dailyTimeOfDay({2030, 6, 15}));
    EXPECT_EQ(daily.dailyDate(), (CalendarDate{2030, 6, 15}));
    EXPECT_TRUE(daily.testClock());
}

TEST(StartUpTime, TheTestClockIsReadInItsOneFormOnly) {
    for (const char* text : {"", "2030-06-15", "08:00:03.00", "2030-06-15 08:00:03.00", "2030-06-15T8:00:03",
                             "2030-02-30T08:00:03.00", "2030-06-15T08:00:03.00x", "2030-06-15T24:00:00"}) {
        EXPECT_FALSE(readTestClock(text)) << text;
    }
    // The hundredths may be left out, the seconds may not.
    EXPECT_TRUE(readTestClock("2030-06-15T08:00:03"));
}

}  // namespace
}  // namespace tavlik::support
