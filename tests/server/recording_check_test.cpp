// The server's check of a recording: a game is kept with what its replay gives, and a
// recording that claims more than its replay reaches, or says more than a recording does, is
// refused with its reason.
#include "server/recording_check.h"

#include <gtest/gtest.h>

#include "recorded_games.h"
#include "server/daily_line.h"

namespace tavlik::server {
namespace {

using testing::autoplayGame;

// Each golden game is recorded afresh from its script, then checked. The end the check reports
// must equal the end the recording run reached, so the two replays have to agree on points, mazes
// and polls.
TEST(RecordingCheck, GoldenGamesAreKeptWithThePointsTheirReplaysGive) {
    const auto names = testing::recordableGoldenRuns();
    // Without a minimum, an empty list of names would let the loop below pass having checked
    // nothing.
    ASSERT_GE(names.size(), 3u);
    for (const auto& name : names) {
        const auto played = tools::recordGame(testing::goldenScript(name));
        ASSERT_TRUE(played) << name;
        const CheckResult checked = checkRecording(played->recording);
        ASSERT_TRUE(checked.game) << name << ": " << checked.refusal;
        EXPECT_EQ(checked.game->points, played->end.points) << name;
        EXPECT_EQ(checked.game->mazes, played->end.mazes) << name;
        EXPECT_EQ(checked.game->polls, played->end.polls) << name;
        // These recordings belong to no daily game, so an accepted one must carry no date.
        EXPECT_TRUE(checked.game->daily.empty()) << name;
    }
}

// The delay has to come from the recording's own arguments: /D100 is kept as 100000 and /D30 as
// 30000, a thousand times the number given.
TEST(RecordingCheck, TheDelayIsTheGamesOwn) {
    const auto slow = autoplayGame(3600.0f, 1, "/D100");
    const auto fast = autoplayGame(3600.0f, 1, "/D30");
    EXPECT_EQ(checkRecording(slow.recording).game->delay, 100000);
    EXPECT_EQ(checkRecording(fast.recording).game->delay, 30000);
    EXPECT_GT(checkRecording(fast.recording).game->points, 0);
}

// Replaces only the first match, in a copy, so the caller's recording stays whole for the next
// case. When nothing matches, the test fails here and the text comes back unchanged.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    const auto at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

TEST(RecordingCheck, RefusesWhatTheReplayDoesNotProve) {
    const auto game = autoplayGame(4000.0f);
    const std::string& text = game.recording;
    const std::string endLine = records::recordedEndLine(game.end);
    records::RecordedEnd more = game.end;
    // Three points too many leave a well-formed end line that is wrong only in its score, so only
    // a comparison with the replay can tell.
    more.points += 3;
    // The first key the automatic player typed, turned into another.
    const auto keyAt = text.find("\nkey ");
    ASSERT_NE(keyAt, std::string::npos);
    // keyAt is the newline before the line, so both newlines must be left out. With keyAt 10 and
    // the next newline at 16, this takes 5 characters from 11, as in "key 8".
    const std::string keyLine = text.substr(keyAt + 1, text.find('\n', keyAt + 1) - keyAt - 1);
    std::string editedKey = keyLine;
    // The new key always differs from the old: 8 becomes 2, and anything else becomes 8.
    editedKey.back() = editedKey.back() == '8' ? '2' : '8';

    struct Case {
        const char* what;
        std::string recording;
        const char* refusal;
    };
    // The added lines go in just before the first time line, and that line is put back by the same
    // replacement, so everything else in the recording stays as it was. Each refusal is a fragment
    // to be found in the full message.
    for (const Case& c : {
             Case{"a forged end", replaced(text, endLine, records::recordedEndLine(more)),
                  "does not reach its recorded end"},
             Case{"an edited key", replaced(text, keyLine, editedKey), "does not reach its recorded end"},
             Case{"another mazes file", replaced(text, "\ntime ", "\nmazes /etc/passwd\ntime "), "says more"},
             Case{"a changed field", replaced(text, "\ntime ", "\nset 5 score 9990\ntime "), "says more"},
             Case{"a show", replaced(text, "\ntime ", "\nshow 5\ntime "), "says more"},
             Case{"the automatic player", replaced(text, "\ntime ", "\nautoplay\ntime "), "says more"},
             Case{"no recorded end", replaced(text, endLine, ""), "no recorded end"},
             Case{"not a script", "<html>\n", "not a recording"},
         }) {
        const CheckResult checked = checkRecording(c.recording);
        EXPECT_FALSE(checked.game) << c.what;
        EXPECT_NE(checked.refusal.find(c.refusal), std::string::npos) << c.what << ": " << checked.refusal;
    }
}

// Each case makes one limit too tight for the same game and leaves the other two roomy, so the
// refusal must name that limit.
TEST(RecordingCheck, IsBoundedInSizePollsAndProcessorTime) {
    const auto game = autoplayGame(4100.0f, 3);
    struct Case {
        const char* what = nullptr;
        CheckLimits limits;
        const char* refusal = nullptr;
    };
    const auto limits = [](std::size_t bytes, std::uint64_t polls, int milliseconds) {
        return CheckLimits{bytes, polls, std::chrono::milliseconds(milliseconds)};
    };
    for (const Case& c : {
             Case{"too long", limits(game.recording.size() - 1, 1'000'000, 5000), "longer than"},
             Case{"too many polls", limits(1 << 20, game.end.polls - 1, 5000), "more than"},
             Case{"too slow", limits(1 << 20, 1'000'000, 0), "processor time"},
         }) {
        const CheckResult checked = checkRecording(game.recording, c.limits);
        EXPECT_FALSE(checked.game) << c.what;
        EXPECT_NE(checked.refusal.find(c.refusal), std::string::npos) << c.what << ": " << checked.refusal;
    }
    // Size and polls exactly equal to the limits are accepted. With the cases above, which allow
    // one less, this fixes both bounds as inclusive.
    EXPECT_TRUE(checkRecording(game.recording, limits(game.recording.size(), game.end.polls, 5000)).game);
}

// A recording without a daily line is no fault and gives no date. The same date twice is accepted,
// while two different ones are refused, as are a day the calendar lacks and a year of two digits.
TEST(DailyLine, NamesTheDateOrSaysWhyNot) {
    struct Case {
        const char* recording;
        const char* date;
        const char* fault;
    };
    for (const Case& c : {
             Case{"args --daily\ndaily 2027-01-01\ntime 01:02:03.04\n", "2027-01-01", ""},
             Case{"daily 2027-01-01\ntime 1\ndaily 2027-01-01\ntime 1\n", "2027-01-01", ""},
             Case{"args /D50\ntime 12:00:00.00\n", "", ""},
             Case{"daily 2027-01-01\ndaily 2027-01-02\n", "", "two daily dates"},
             Case{"daily 2027-02-30\n", "", "no date"},
             Case{"daily 27-01-01\n", "", "no date"},
             Case{"testclock\ntime 12:00:00.00\n", "", "tests' fixed clock"},
         }) {
        const DailyReading reading = readDailyLine(c.recording);
        EXPECT_EQ(reading.date, c.date) << c.recording;
        EXPECT_NE(reading.fault.find(c.fault), std::string::npos) << c.recording << ": " << reading.fault;
        // An empty fragment is found in every string, so the check above passes whatever the fault
        // says. Cases that expect no fault need this one.
        if (*c.fault == '\0') {
            EXPECT_TRUE(reading.fault.empty()) << c.recording;
        }
    }
    EXPECT_EQ(utcDate(0), "1970-01-01");
    // 1798761600 is 20819 days of 86400 seconds, the midnight that begins 2027. One second less
    // must still give the last day of 2026.
    EXPECT_EQ(utcDate(1798761599), "2026-12-31");
    EXPECT_EQ(utcDate(1798761600), "2027-01-01");
}

TEST(RecordingCheck, RefusesAGameOnTheTestsClock) {
    std::string text = autoplayGame(4200.0f).recording;
    // The match starts at the newline, so one further is the start of the time line, and the
    // inserted text becomes a line of its own before it.
    text.insert(text.find("\ntime ") + 1, "testclock\n");
    const CheckResult checked = checkRecording(text);
    EXPECT_FALSE(checked.game);
    EXPECT_NE(checked.refusal.find("tests' fixed clock"), std::string::npos) << checked.refusal;
}

}  // namespace
}  // namespace tavlik::server
