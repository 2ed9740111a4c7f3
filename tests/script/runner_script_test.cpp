// The runner's script reader: what `args` and `key` hand to the game, and the lines it refuses,
// with the line's number and why.
#include <fstream>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "records/recording.h"
#include "script/runner_script.h"
#include "support/daily_time.h"
#include "support/time_of_day.h"

namespace tavlik::script {
namespace {

// Feeds script text to readScript and checks the Script that comes back or the ScriptError it
// throws. read() wraps the text in a string stream, so no script file is needed, and lets a
// refusal pass through to its caller. Tests of accepted lines look at the Script's fields; tests
// of refused lines catch the error and compare its line number and text. The last test holds the
// reader's verbs against the table in the guide.
Script read(const std::string& text) {
    std::istringstream in(text);
    return readScript(in, ".");
}

struct TextCase {
    // The script text, also printed when a check fails, so that the failing row of the table can
    // be told.
    const char* line;
    // A std::string because an expected key may hold a zero byte, at which a plain C string would
    // end.
    std::string expected;
};

TEST(RunnerScript, ArgsKeepEverythingAfterTheOneSeparator) {
    // One blank or tab after the verb is dropped and the rest is kept byte for byte: of the three
    // blanks in the second case two remain, and so does the one at its end. Blanks before the verb
    // do not count as part of the text, and a bare verb gives the empty string.
    const std::vector<TextCase> cases{
        {"args /D10", "/D10"},
        {"args   /d10 ", "  /d10 "},
        {"args\t\t/D10", "\t/D10"},
        {"args \t/D 5\t", "\t/D 5\t"},
        {"  args  x", " x"},
        {"args", ""},
        {"args ", ""},
    };
    for (const TextCase& c : cases) EXPECT_EQ(read(c.line).args, c.expected) << c.line;
}

TEST(RunnerScript, KeyTakesANameAByteOrAnExtendedKey) {
    // Strings with a zero byte are built with their length, since the constructor from a C string
    // would stop at the zero. The extended key 0x00 0x3B becomes two bytes, zero and then 0x3B,
    // which is the semicolon; 0x00 alone is a key of one byte.
    const std::vector<TextCase> cases{
        {"key 3 a", "a"},
        {"key 3 ESC", "\x1b"},
        {"key 3 UP", std::string("\0H", 2)},
        {"key 3 0x1b", "\x1b"},
        {"key 3 0x00", std::string(1, '\0')},
        {"key 3 0x00 0x3B", std::string("\0;", 2)},     // F1
        {"key 3 0x00 0x86", std::string("\0\x86", 2)},  // F12
        {"key 3 0x00 0x00", std::string(2, '\0')},
    };
    for (const TextCase& c : cases) {
        const Script script = read(c.line);
        // Must stop the test when it fails: the next lines dereference begin(), which is undefined
        // on an empty container.
        ASSERT_EQ(script.keys.size(), 1u) << c.line;
        EXPECT_EQ(script.keys.begin()->first, 3u) << c.line;
        EXPECT_EQ(script.keys.begin()->second, c.expected) << c.line;
    }
}

TEST(RunnerScript, TimeReadsHoursMinutesSecondsAndHundredths) {
    // The value is seconds since midnight: 08:30:15.25 is 8 * 3600 + 30 * 60 + 15.25 = 30615.25.
    // The hundredths may be left out, as the third case shows.
    const std::vector<std::pair<const char*, float>> cases{
        {"time 08:30:15.25", 30615.25f},
        {"time 23:59:59.99", 86399.99f},
        {"time 12:00:00", 43200.0f},
        {"time 00:00:00.00", 0.0f},
    };
    for (const auto& [line, seconds] : cases) {
        const Script script = read(line);
        ASSERT_EQ(script.times.size(), 1u) << line;
        // Compares within a few float steps, because a value such as 86399.99 has no exact float.
        EXPECT_FLOAT_EQ(script.times[0], seconds) << line;
    }
}

struct RefusedCase {
    // Becomes the end of the test's name, so it must be unique in the list and hold letters,
    // digits or underscores only.
    const char* name;
    const char* line;
    const char* message;  // how the reason starts
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// RefusedCase. Without it a failing case is printed as raw bytes.
void PrintTo(const RefusedCase& c, std::ostream* out) { *out << c.name; }

// Shared by the two cases one step outside a signed 16-bit number, 32768 and -32769.
const char* const kSetRange = "set takes score or force and a value from -32768 to 32767";

class RefusedLine : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedLine, IsRefusedWithItsNumberAndWhy) {
    const RefusedCase& c = GetParam();
    try {
        // The comment line in front makes the refused line the second, so a reader that left
        // comments out of its count would report 1 and fail.
        read(std::string("# first line\n") + c.line);
        // Reached when read() returns normally; without it a line that is wrongly accepted would
        // pass the test.
        ADD_FAILURE() << "read without complaint: " << c.line;
    } catch (const ScriptError& error) {
        EXPECT_EQ(error.line(), 2);
        // rfind with position 0 can match at the very start only, so this asks whether the text
        // begins with the expected reason; more may follow it.
        EXPECT_EQ(std::string(error.what()).rfind(std::string("script line 2: ") + c.message, 0), 0u) << error.what();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Runner, RefusedLine,
    ::testing::Values(RefusedCase{"KeyNotHex", "key 3 0xZZ", "unknown key 0xZZ"},
                      RefusedCase{"KeyHexTooShort", "key 3 0x1", "unknown key 0x1"},
                      RefusedCase{"ExtendedScanNotHex", "key 3 0x00 3B", "an extended key is written 0x00 0xNN"},
                      RefusedCase{"ExtendedWithoutCodeZero", "key 3 0x01 0x3B", "an extended key is written 0x00 0xNN"},
                      RefusedCase{"KeyWithMore", "key 3 0x00 0x3B 0x3C", "one key only"},
                      RefusedCase{"KeyMissing", "key 3", "missing key"},
                      RefusedCase{"ForceTooLarge", "set 2 force 32768", kSetRange},
                      RefusedCase{"ScoreTooSmall", "set 2 score -32769", kSetRange},
                      RefusedCase{"ShowUnknownPart", "show 5 screen scren", "cannot show \"scren\""},
                      RefusedCase{"MazesWithoutFile", "mazes", "mazes takes a file name"},
                      RefusedCase{"TimeThreeDigitHundredths", "time 08:30:15.250", "bad time 08:30:15.250"},
                      RefusedCase{"TimeTrailingText", "time 12:00:00x", "bad time 12:00:00x"},
                      RefusedCase{"TimeMinutesOutOfRange", "time 12:60:00", "bad time 12:60:00"},
                      RefusedCase{"TimeHoursOneDigit", "time 8:30:15", "bad time 8:30:15"},
                      RefusedCase{"TimeSignedField", "time 12:-1:00", "bad time 12:-1:00"},
                      RefusedCase{"TimeWithoutSeconds", "time 12:00", "bad time 12:00"},
                      RefusedCase{"EndNegative", "end -1", "a poll or level is 0 or more, not -1"},
                      RefusedCase{"KeyNegative", "key -5 a", "a poll or level is 0 or more, not -5"},
                      RefusedCase{"ShowNegative", "show -2 state", "a poll or level is 0 or more, not -2"},
                      RefusedCase{"SetNegativePoll", "set -3 score 5", "a poll or level is 0 or more, not -3"},
                      RefusedCase{"EndlevelNegative", "endlevel -1", "a poll or level is 0 or more, not -1"},
                      RefusedCase{"ShowlevelNegative", "showlevel -7", "a poll or level is 0 or more, not -7"},
                      RefusedCase{"EndNotANumber", "end 5x", "cannot read \"end 5x\""}),
    [](const auto& param) { return std::string(param.param.name); });

// The 2027-01-01 daily's time of day, as a recording writes it.
const std::string kDailyTime = "09:29:58.67";

TEST(RunnerScript, ADailyLineSaysTheDateWhoseTimeEveryStartUpHas) {
    // Ties the constant to the computed daily time first. If the two ever differ, the test stops
    // here instead of failing in every check below.
    ASSERT_EQ(support::readTimeOfDay(kDailyTime), support::dailyTimeOfDay({2027, 1, 1}));
    // Two start-ups on one date: both time lines are held to the same daily time, and both are
    // kept in times.
    const Script daily = read("args --daily /D50\ndaily 2027-01-01\ntime " + kDailyTime + "\ntime " + kDailyTime);
    EXPECT_EQ(daily.daily, (support::CalendarDate{2027, 1, 1}));
    EXPECT_EQ(daily.times.size(), 2u);
    EXPECT_FALSE(daily.testClock);
    // With no time line, the date's.
    EXPECT_EQ(read("args --DAILY\ndaily 2027-01-01").times, std::vector<float>{support::dailyTimeOfDay({2027, 1, 1})});
    // A later start-up of the run on the next date.
    const Script twoDates = read("args --daily\ndaily 2027-01-01\ntime " + kDailyTime + "\ndaily 2027-01-02\ntime " +
                                 records::timeText(support::dailyTimeOfDay({2027, 1, 2})));
    EXPECT_EQ(twoDates.daily, (support::CalendarDate{2027, 1, 2}));
    EXPECT_FALSE(read("args --daily\ntime 12:00:00").daily) << "a --daily without its date is a game like any other";
    EXPECT_TRUE(read("testclock\ntime 08:00:03").testClock);
}

TEST(RunnerScript, ADailyWhoseTimeIsNotItsDatesIsRefused) {
    struct Case {
        std::string script;
        int line;
        std::string message;
    };
    const std::vector<Case> cases{
        {"args --daily\ndaily 2027-01-01\ntime 09:29:58.66", 3,
         "the time 09:29:58.66 is not the daily time of 2027-01-01"},
        {"args --daily\ndaily 2027-01-02\ntime " + kDailyTime, 3,
         "the time " + kDailyTime + " is not the daily time of 2027-01-02"},
        {"args --daily\ndaily 2027-01-01\ntime " + kDailyTime + "\ndaily 2027-01-02\ntime " + kDailyTime, 5,
         "the time " + kDailyTime + " is not the daily time of 2027-01-02"},
        {"args --daily\ntime " + kDailyTime + "\ndaily 2027-01-01", 3, "a daily line comes before the time lines"},
        {"daily 2027-01-01\nargs --daily", 1, "a daily line follows an args line that holds --daily"},
        {"args --dailyx\ndaily 2027-01-01", 2, "a daily line follows an args line that holds --daily"},
        {"args --daily\ndaily 2027-02-29", 2, "a daily line takes a date written YYYY-MM-DD, not \"2027-02-29\""},
        {"args --daily\ndaily", 2, "a daily line takes a date written YYYY-MM-DD, not \"\""},
        {"args --daily\ndaily 2027-01-01 2027-01-02", 2, "a daily line takes one date, not \"2027-01-02\" as well"},
    };
    for (const Case& c : cases) {
        try {
            read(c.script);
            ADD_FAILURE() << "read without complaint: " << c.script;
        } catch (const ScriptError& error) {
            EXPECT_EQ(error.line(), c.line) << c.script;
            // The whole message is compared here, not just its beginning.
            EXPECT_EQ(std::string(error.what()), "script line " + std::to_string(c.line) + ": " + c.message);
        }
    }
}

// A script may be any file, a crafted recording or a link: what a refusal quotes of it is a
// short excerpt, its control characters escaped, so nothing it holds reaches the terminal.
TEST(RefusedLineText, QuotesAShortEscapedExcerpt) {
    // Some literals are split in two because a hex escape in C++ takes every hex digit that
    // follows: the 2 of 2J would otherwise join \x9b. Bytes above 0x7f are escaped like those
    // below 0x20. The last case keeps 40 characters of the line and then puts three dots.
    const struct {
        const char* line;
        const char* message;
    } cases[] = {
        {"key 3 \x1b]0;PWNED\x07\x1b[2J", "script line 2: unknown key \\x1b]0;PWNED\\x07\\x1b[2J"},
        {"\x1b[6n", "script line 2: cannot read \"\\x1b[6n\""},
        {"time \x9b"
         "2J",
         "script line 2: bad time \\x9b2J"},
        {"key 3 \xc2\x9d"
         "52;c;aGk=\x07",
         "script line 2: unknown key \\xc2\\x9d52;c;aGk=\\x07"},
        {"root:x:0:0:root:/root:/bin/bash and the rest of the file's first line",
         "script line 2: cannot read \"root:x:0:0:root:/root:/bin/bash and the ...\""},
    };
    for (const auto& c : cases) {
        try {
            read(std::string("# first line\n") + c.line);
            ADD_FAILURE() << "read without complaint: " << c.message;
        } catch (const ScriptError& error) {
            // Exact equality also shows that nothing unescaped is added behind the excerpt.
            EXPECT_STREQ(error.what(), c.message);
        }
    }
}

// HACKING.md describes the script for its users; the reader must know exactly the verbs it
// names.
TEST(RunnerScript, ReadsExactlyTheVerbsTheGuideDescribes) {
    std::ifstream guide(TAVLIK_SOURCE_DIR "/HACKING.md");
    ASSERT_TRUE(guide) << "HACKING.md";
    std::set<std::string> described;
    bool inRunnerSection = false;
    for (std::string line; std::getline(guide, line);) {
        // Every third-level heading sets the flag anew, so the section ends at the next such
        // heading and tables under it are not read.
        if (line.rfind("### ", 0) == 0) inRunnerSection = line == "### The headless runner";
        // Rows of the table that describe a verb start with a bar, a blank and a backquote; its
        // header and ruler rows do not and are passed over.
        if (!inRunnerSection || line.rfind("| `", 0) != 0) continue;
        // The verb starts at index 3, behind those three characters, and ends at the first blank
        // or backquote: a row opening with `key 3 a` gives key.
        described.insert(line.substr(3, line.find_first_of(" `", 3) - 3));
    }
    // Equal sets fail in both directions, for a verb the guide leaves out and for one the reader
    // does not know.
    EXPECT_EQ(described, scriptVerbs());
}

}  // namespace
}  // namespace tavlik::script
