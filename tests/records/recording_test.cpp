/*
 * Checks that what RecordingWriter writes comes back unchanged through the runner's script reader:
 * times to the bit, keys at their polls, the command line, the marks and the recorded end. For a
 * game, startUp opens the recording, polled is called once for each poll, with or without a key,
 * and script closes it with the points and mazes. The smaller tests feed the writer by hand or
 * call the text helpers directly. The last one plays a simulated game, hands its script to the
 * headless runner as a file and compares the final fields of both.
 */
#include "records/recording.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "autopilot.h"
#include "records/game_record.h"
#include "script/runner_script.h"
#include "sim/fixed_time_of_day.h"
#include "sim/simulated_game.h"
#include "support/daily_time.h"
#include "support/time_of_day.h"
#include "tools/headless_process.h"

namespace tavlik::records {
namespace {

// Parsing with script::readScript ties the writer's format to that reader: a change to the form of
// a line has to be made on both sides.
script::Script readBack(const std::string& script) {
    std::istringstream in(script);
    return script::readScript(in, std::filesystem::current_path());
}

// Comparing bits is stricter than ==, which takes 0.0 and -0.0 as equal; a replay has to start
// from the very same float.
bool sameBits(float a, float b) { return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b); }

TEST(Recording, TheRunnerReadsBackTheLineTimesAndKeysAtTheirPolls) {
    // The blanks at the front and the tab at the end show that the command line is not trimmed on
    // its way through the script.
    RecordingWriter writer("  /d50 x\t");
    const float first = support::timeOfDayFrom(14, 5, 9, 37);
    const float second = support::timeOfDayFrom(23, 59, 59, 99);
    writer.startUp(first);
    // The key at index i belongs to poll i + 1, so "6" is due at poll 2 and Escape at poll 5.
    // Empty entries are polls without a key: they count but give no key line. The null-led key
    // needs its explicit length, as a plain literal would end at the null.
    const std::vector<std::string> keys{"",
                                        "6",
                                        "",
                                        "",
                                        std::string(1, '\x1b'),
                                        std::string("\0H", 2),
                                        " ",
                                        "#",
                                        std::string(1, '\r'),
                                        std::string(1, '\xb2'),
                                        "y"};
    const console::Screen screen(40);
    std::multimap<std::uint64_t, std::string> expected;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        writer.polled(keys[i], screen);
        if (!keys[i].empty()) expected.emplace(i + 1, keys[i]);
    }
    EXPECT_EQ(writer.polls(), keys.size());
    const std::string script = writer.script(1234, 3);
    const auto read = readBack(script);
    EXPECT_EQ(read.args, "  /d50 x\t");
    ASSERT_EQ(read.times.size(), 1u);
    EXPECT_TRUE(sameBits(read.times[0], first));
    EXPECT_EQ(read.keys, expected);
    EXPECT_EQ(read.end, keys.size() + 1) << "the runner stops just after the game's last poll";
    const auto end = readRecordedEnd(script);
    ASSERT_TRUE(end);
    // The digest is not known beforehand, so it is taken from the result itself: this line checks
    // only points, mazes and polls, and the next one the digest's form.
    EXPECT_EQ(*end, (RecordedEnd{1234, 3, keys.size(), end->digest}));
    EXPECT_TRUE(isDigestText(end->digest)) << end->digest;

    // The next start-up begins the next game's recording: the earlier game is not in it.
    writer.startUp(second);
    // Polls count from 1 again after startUp, so "8" is at poll 2 and the end at 3, while the
    // command line carries over.
    writer.polled("", screen);
    writer.polled("8", screen);
    const auto next = readBack(writer.script(3, 0));
    ASSERT_EQ(next.times.size(), 1u);
    EXPECT_TRUE(sameBits(next.times[0], second));
    EXPECT_EQ(next.args, "  /d50 x\t");
    EXPECT_EQ(next.keys, (std::multimap<std::uint64_t, std::string>{{2, "8"}}));
    EXPECT_EQ(next.end, 3u);
}

TEST(Recording, ALineFeedInTheCommandLineCannotStartAScriptLine) {
    // Written as it is, the text after the line feed would become a script line of its own and
    // press Escape at poll 1.
    RecordingWriter writer("/D5\nkey 1 ESC");
    const std::string script = writer.script(0, 0);
    const auto read = readBack(script);
    EXPECT_EQ(read.args, "/D5 key 1 ESC");
    EXPECT_TRUE(read.keys.empty());
    EXPECT_NE(script.find("# the command line's line feeds are written as blanks\n"), std::string::npos);
}

TEST(Recording, EveryHundredthOfTheDayReadsBackAsTheSameTimeOfDay) {
    // From 65536 s (18:12:16) on, a float is coarser than a hundredth: every one of those must
    // read back to the same value; before, a sample of the hundredths.
    constexpr int kCoarse = 65536 * 100;
    // 97 shares no factor with 100, so the coarse sample still passes through all the endings from
    // .00 to .99.
    for (int centis = 0; centis < 24 * 60 * 60 * 100; centis += centis < kCoarse ? 97 : 1) {
        const float seconds = support::timeOfDayFrom(0, 0, 0, centis);
        const auto back = support::readTimeOfDay(timeText(seconds));
        // FAIL leaves the test at the first miss; the single steps alone cover about two million
        // values.
        if (!back || !sameBits(*back, seconds)) FAIL() << "hundredth " << centis << " gave " << timeText(seconds);
    }
    // The round trip would also pass with another notation that reads back, so one fixed text pins
    // the form.
    EXPECT_EQ(timeText(support::timeOfDayFrom(8, 30, 15, 25)), "08:30:15.25");
}

TEST(Recording, KeysAreNamedAsTheRunnerNamesThem) {
    // A key led by a null is written byte by byte in hex, so its ";" becomes 0x3b although it is
    // printable. Two bytes without that lead, or none, are no key and give nothing.
    const std::vector<std::pair<std::string, std::string>> cases{{"6", "6"},
                                                                 {" ", "SPACE"},
                                                                 {"\x1b", "ESC"},
                                                                 {"\r", "0x0d"},
                                                                 {"\x7f", "0x7f"},
                                                                 {"\xfe", "0xfe"},
                                                                 {std::string("\0", 1), "0x00"},
                                                                 {std::string("\0;", 2), "0x00 0x3b"}};
    for (const auto& [key, words] : cases) EXPECT_EQ(keyWords(key), words);
    EXPECT_FALSE(keyWords("ab"));
    EXPECT_FALSE(keyWords(""));
}

TEST(Recording, AReplayThatMissesItsEndOrAFrameOnTheWaySaysSo) {
    const std::string digest = "0123456789abcdef";
    const RecordedEnd recorded{1234, 3, 500, digest};
    EXPECT_EQ(endCheck(recorded, recorded), "");
    // The numbers are compared first and the digest only when they agree, so each kind of miss has
    // its own message. The recorded end is the first argument, the replay's the second.
    EXPECT_EQ(endCheck(recorded, {1200, 3, 500, digest}),
              "this recording does not reach its recorded end: it was points=1234 mazes=3 polls=500, the replay gave "
              "points=1200 mazes=3 polls=500");
    EXPECT_EQ(endCheck(recorded, {1234, 3, 500, "0123456789abcdee"}),
              "this recording does not reach its recorded end: it ends at points=1234 mazes=3 polls=500, but the game "
              "on the way is not as recorded (digest 0123456789abcdef, the replay gave 0123456789abcdee)");
    // A recording from before the digest is checked at its end alone.
    EXPECT_EQ(endCheck({1234, 3, 500, {}}, recorded), "");
}

TEST(Recording, TheRecordedEndLineReadsBackOnlyInItsOwnForm) {
    const RecordedEnd withDigest{30, 1, 77, "00ff00ff00ff00ff"};
    EXPECT_EQ(recordedEndLine(withDigest), "# recorded end: points=30 mazes=1 polls=77 digest=00ff00ff00ff00ff");
    EXPECT_EQ(readRecordedEnd("x\n" + recordedEndLine(withDigest) + "\nend 78\n"), withDigest);
    EXPECT_EQ(readRecordedEnd("x\n# recorded end: points=1 mazes=2 polls=3\n"), (RecordedEnd{1, 2, 3, {}}));
    // The digest may be left out altogether, but once "digest=" is there it needs exactly 16
    // lowercase hex digits with nothing after them: capitals, 4 digits, 17 digits and an empty
    // value are all refused.
    for (const char* text :
         {"key 1 6\n", "x\n# recorded end: points=1 mazes=2\n", "x\n# recorded end: points=1 mazes=2 polls=3 more\n",
          "x\n# recorded end: points=1 mazes=2 polls=3 digest=00FF00FF00FF00FF\n",
          "x\n# recorded end: points=1 mazes=2 polls=3 digest=00ff\n",
          "x\n# recorded end: points=1 mazes=2 polls=3 digest=00ff00ff00ff00ff0\n",
          "x\n# recorded end: points=1 mazes=2 polls=3 digest=\n"}) {
        EXPECT_FALSE(readRecordedEnd(text)) << text;
    }
}

TEST(Recording, TheTimeOfDayIsRecordedAtEachStartUp) {
    sim::FixedTimeOfDay fixed(support::timeOfDayFrom(9, 0, 0, 50));
    RecordingWriter writer("");
    RecordingTimeOfDay recorded(fixed, writer);
    // Reading the time is what calls startUp on the writer, so a second reading drops the first
    // game's recording. Whatever uses this wrapper may read it just once for each game.
    EXPECT_TRUE(sameBits(recorded.secondsSinceMidnight(), support::timeOfDayFrom(9, 0, 0, 50)));
    EXPECT_TRUE(sameBits(recorded.secondsSinceMidnight(), support::timeOfDayFrom(9, 0, 0, 50)));
    EXPECT_EQ(readBack(writer.script(0, 0)).times.size(), 1u) << "a start-up begins a new game's recording";
}

// A daily's start-up says its date, one on the tests' clock says so, each before its time: the
// runner reads the marks back as a server would.
TEST(Recording, ADailyAndTheTestClockAreMarkedBeforeTheirTime) {
    const support::CalendarDate date{2027, 1, 1};
    RecordingWriter writer("--daily /D50");
    writer.startUp(support::dailyTimeOfDay(date), date);
    const std::string daily = writer.script(0, 0);
    // Searching for the lines as one joined text checks their order and also that no testclock
    // line stands between args and daily.
    EXPECT_NE(daily.find("args --daily /D50\ndaily 2027-01-01\ntime 09:29:58.67\n"), std::string::npos) << daily;
    EXPECT_EQ(readBack(daily).daily, date);
    EXPECT_FALSE(readBack(daily).testClock);
    // The next start-up begins the next game's recording, with its own marks.
    writer.startUp(support::dailyTimeOfDay(date), date, true);
    const std::string script = writer.script(0, 0);
    EXPECT_NE(script.find("args --daily /D50\ntestclock\ndaily 2027-01-01\ntime 09:29:58.67\n"), std::string::npos)
        << script;
    const auto read = readBack(script);
    EXPECT_EQ(read.daily, date);
    EXPECT_TRUE(read.testClock);
    RecordingWriter plain("");
    // Without a date and a clock flag, startUp writes neither mark.
    plain.startUp(support::timeOfDayFrom(9, 0, 0, 0));
    EXPECT_FALSE(readBack(plain.script(0, 0)).testClock);
    EXPECT_FALSE(readBack(plain.script(0, 0)).daily);
}

// Thrown from the poll observer to get out of game::runGame once the result has been taken;
// playAndRecord catches it.
struct GameEnded {};

// A game played until its first capture ends it, recorded as it goes.
struct RecordedGame {
    // Stays empty if the game never reaches GameOver, which the test checks before anything else.
    std::string script;
    std::map<std::string, std::string> fields;  // as the runner prints them at the end
};

// The simulated game reads its time through RecordingTimeOfDay, so its own start-up opens the
// recording. The poll observer then chooses each key and gives the same one to the console and to
// the writer.
RecordedGame playAndRecord() {
    sim::FixedTimeOfDay clock(support::timeOfDayFrom(10, 11, 12, 13));
    const std::string args = "/d5 x";
    RecordingWriter writer(args);
    RecordingTimeOfDay timeOfDay(clock, writer);
    sim::SimulatedGame headless(timeOfDay, mazes::MazeCatalogue(), args);
    tools::Autopilot autopilot;
    RecordedGame recorded;
    headless.console.setPollObserver([&](std::uint64_t poll) {
        auto& game = headless.game;
        if (game.phase == game::Phase::GameOver) {
            // The script is taken before polled is called for this poll, so the poll that first
            // sees GameOver is not part of the recording.
            recorded.script = writer.script(pointsOf(game.state.score, game.tally.rollovers), game.tally.mazesCleared);
            const auto& s = game.state;
            recorded.fields = {{"score", std::to_string(s.score)},         {"force", std::to_string(s.force)},
                               {"dotsEaten", std::to_string(s.dotsEaten)}, {"playerRow", std::to_string(s.playerRow)},
                               {"playerCol", std::to_string(s.playerCol)}, {"state phase", "GameOver"}};
            throw GameEnded{};
        }
        std::string key;
        // Play for a while, then stand still until the chasers end the game.
        if (game.phase == game::Phase::Playing && poll < 600) {
            if (const auto step = autopilot.key(game.state, poll)) key = std::string(1, *step);
        }
        if (!key.empty()) headless.console.type(key);
        // Called for empty keys too: the writer numbers polls by counting these calls, and a
        // skipped one would move every later key to an earlier poll.
        writer.polled(key, headless.console.screen());
    });
    try {
        game::runGame(headless.game);
    } catch (const GameEnded&) {
    }
    return recorded;
}

TEST(Recording, TheHeadlessRunnerPlaysARecordedGameBackToItsEnd) {
    const RecordedGame recorded = playAndRecord();
    ASSERT_FALSE(recorded.script.empty()) << "the game never ended";
    const auto end = readRecordedEnd(recorded.script);
    ASSERT_TRUE(end);
    // Keys stop at poll 600, so a longer game shows that the replay also covers the stretch played
    // without any.
    ASSERT_GT(end->polls, 600u);

    const auto path = std::filesystem::temp_directory_path() / ("tavlik_recording_" + std::to_string(getpid()));
    // The unnamed stream is closed at the end of this statement, so the whole script is on disk
    // before the runner opens it.
    std::ofstream(path) << recorded.script;
    const auto run = testing::runHeadless(path);
    // Removed before the next assertion, which would leave the test on failure and the file
    // behind.
    std::filesystem::remove(path);
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string stop = "@ stopped at poll " + std::to_string(end->polls + 1);
    const std::size_t at = run.out.find(stop);
    ASSERT_NE(at, std::string::npos) << run.out.substr(0, 2000);
    // Reading starts at the stop mark, so fields printed earlier in the run cannot be mistaken for
    // the final ones.
    std::istringstream lines(run.out.substr(at));
    std::map<std::string, std::string> replayed;
    for (std::string line; std::getline(lines, line);) {
        const auto equals = line.find('=');
        if (equals == std::string::npos) continue;
        const std::string name = line.substr(0, equals);
        // The first value of each wanted name counts. A name that is never printed stays out of
        // the map, so the comparison below fails for it as well.
        if (recorded.fields.count(name) && !replayed.count(name)) replayed[name] = line.substr(equals + 1);
    }
    EXPECT_EQ(replayed, recorded.fields);
}

}  // namespace
}  // namespace tavlik::records
