// `tavlik --scores` prints the hall of fame with no terminal on either side, and ends with 0.
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "e2e/first_maze.h"
#include "e2e/game_screen.h"
#include "e2e/plain_run.h"
#include "e2e/pty_harness.h"
#include "e2e/session_checks.h"
#include "recorded_games.h"
#include "records/recording.h"
#include "sim/fixed_time_of_day.h"
#include "support/daily_time.h"
#include "support/start_up_time.h"
#include "support/time_of_day.h"

namespace tavlik::e2e {
namespace {

namespace fs = std::filesystem;

// Every row the terminal shows, one line each.
std::string shownText(const PtySession& session) {
    // Rows come back with trailing blanks, so each line is as wide as the screen. A search in this
    // text finds a message only if it fits on one row: one that wrapped would have a newline in
    // its middle.
    std::string shown;
    for (int row = 0; row < session.rows(); ++row) shown += session.rowText(row) + "\n";
    return shown;
}

// Starts tavlik with `arguments`, types Escape once its screen is up, and expects status 0:
// what the terminal shows then, and whether it was given back.
struct Escaped {
    std::string shown;
    bool restored;
};
// Expectations here don't stop the function, so a caller gets the screen even when the game failed
// to start or end well. The screen is read after the wait for exit, since the line looked for is
// printed on the way out.
Escaped endWithEscape(const std::vector<std::string>& arguments) {
    PtySession session(arguments, kUserScreen);
    EXPECT_TRUE(session.waitUntil([&] { return session.alternateScreen(); })) << session.screenDump();
    session.type("\x1b");
    EXPECT_TRUE(exitedWith(session.waitForExit(), 0));
    return {shownText(session), bool(terminalRestored(session))};
}

// Each test gets an empty state folder of its own. The programs it starts find the folder through
// the environment they inherit, so games kept by one run are seen by the next run in the same
// test.
class Scores : public ::testing::Test {
protected:
    void SetUp() override {
        const char* before = std::getenv("XDG_STATE_HOME");
        // Copied at once, because the setenv below may invalidate the pointer from getenv.
        stateBefore_ = before != nullptr ? before : "";
        state_ = fs::temp_directory_path() / ("tavlik_scores_" + std::to_string(::getpid()));
        // The process id keeps test processes running at the same time apart; a folder left by an
        // earlier process with the same id goes here.
        fs::remove_all(state_);
        fs::create_directories(state_);
        ::setenv("XDG_STATE_HOME", state_.c_str(), 1);
    }
    void TearDown() override {
        ::setenv("XDG_STATE_HOME", stateBefore_.c_str(), 1);
        fs::remove_all(state_);
    }
    PlainRunResult scores() { return runWithStreams({"--scores"}, Stream::Null, Stream::Pipe, kDeadline); }

    // A game that ends at once: the first frame eats the centre dot (3 points), then Escape.
    // Returns what the terminal shows once the program has ended.
    static std::string playShortGame() { return endWithEscape({"/D50"}).shown; }

    fs::path state_;
    std::string stateBefore_;
};

TEST_F(Scores, EachGameLeavesItsLineOnTheTerminalAndIsKept) {
    const std::string first = playShortGame();
    EXPECT_NE(first.find("Tavlik: 3 points, 0 mazes: 1st best of 1 game (tavlik --scores)"), std::string::npos)
        << first;
    // Of equal points, the game that ended first stands higher.
    const std::string second = playShortGame();
    // The second game runs in a new process, so "2 games" can only come from what the first one
    // left on disk.
    EXPECT_NE(second.find("Tavlik: 3 points, 0 mazes: 2nd best of 2 games (tavlik --scores)"), std::string::npos)
        << second;
    const auto run = scores();
    EXPECT_NE(run.standardOutput.find("Tavlik: 2 games\n"), std::string::npos) << run.standardOutput;
}

// What the terminal shows once `tavlik` with `arguments` has ended, and its status.
struct Ended {
    std::string shown;
    std::optional<int> status;
};
// Types nothing and checks nothing: the status goes back to the caller, as some runs should end
// with 0 and others with 1. It is empty if the program still runs at the deadline.
Ended runToTheEnd(const std::vector<std::string>& arguments) {
    PtySession session(arguments, kUserScreen);
    Ended ended;
    ended.status = session.waitForExit();
    ended.shown = shownText(session);
    return ended;
}

TEST_F(Scores, TheLastGameIsReplayedToItsEnd) {
    playShortGame();
    const Ended replayed = runToTheEnd({"--replay"});
    EXPECT_TRUE(exitedWith(replayed.status, 0));
    EXPECT_NE(replayed.shown.find("Tavlik: the replay reached its game's end: 3 points, 0 mazes"), std::string::npos)
        << replayed.shown;
    // Only one game is kept, so place 1 is the same recording as the last game.
    const Ended best = runToTheEnd({"--replay", "1"});
    EXPECT_TRUE(exitedWith(best.status, 0)) << best.shown;
}

// The keys of a paused game come from its recording too: the replay goes on through the pause
// with nothing typed.
TEST_F(Scores, APausedGameIsReplayedToItsEndWithNothingTyped) {
    {
        PtySession session({"--arrows", "/D50"}, kUserScreen);
        const GameScreen game(session);
        const std::string notice = "Paused - P to go on, Esc to end";
        startAtTheCentre(session, game);
        session.type("p");
        // Waiting for the notice before the second P proves that the pause was entered, and so
        // that the recording holds one.
        ASSERT_TRUE(session.waitUntil([&] { return game.showsText(19, 6, notice); })) << session.screenDump();
        session.type("p");
        ASSERT_TRUE(session.waitUntil([&] { return !game.showsText(19, 6, notice); })) << session.screenDump();
        ASSERT_TRUE(endsOnEscape(session));
    }
    const Ended replayed = runToTheEnd({"--replay"});
    // A replay that waited for a typed P would sit in the pause until the deadline and leave no
    // status.
    EXPECT_TRUE(exitedWith(replayed.status, 0)) << replayed.shown;
    EXPECT_NE(replayed.shown.find("Tavlik: the replay reached its game's end"), std::string::npos) << replayed.shown;
}

// An arrow key read in play without --arrows stops the player; the run's last lines then say
// how to steer with it. A keypad digit, or the arrow with the switch, adds nothing.
TEST_F(Scores, AnArrowKeyWithoutTheSwitchEndsTheRunWithTheHint) {
    struct Case {
        std::vector<std::string> arguments;
        std::string key;
        bool hinted;
    };
    const std::string hint = "Tavlik: the arrow keys steer with tavlik --arrows";
    for (const Case& c : {Case{{"/D50"}, "\x1b[A", true}, Case{{"/D50"}, "\x1bOD", true}, Case{{"/D50"}, "8", false},
                          Case{{"--arrows", "/D50"}, "\x1b[A", false}}) {
        PtySession session(c.arguments, kUserScreen);
        const GameScreen game(session);
        startAtTheCentre(session, game);
        session.type(c.key);
        ASSERT_TRUE(endsOnEscape(session));
        const std::string shown = shownText(session);
        EXPECT_EQ(shown.find(hint) != std::string::npos, c.hinted) << testing::PrintToString(c.key) << "\n" << shown;
        // The records' lines come first; the hint is the run's last line.
        if (c.hinted) {
            EXPECT_LT(shown.find("(tavlik --scores)"), shown.find(hint)) << shown;
        }
    }
}

TEST_F(Scores, EscapeStopsAReplay) {
    playShortGame();
    // Stopping early still counts as a good end: endWithEscape expects status 0.
    const Escaped stopped = endWithEscape({"--replay"});
    EXPECT_NE(stopped.shown.find("Tavlik: the replay was stopped before its game's end"), std::string::npos)
        << stopped.shown;
    EXPECT_TRUE(stopped.restored);
}

// A recorded /D999999 makes every frame a thousand seconds: the viewer's key is heard in the
// middle of the pause, not at the next poll.
TEST_F(Scores, EscapeOrCtrlCEndsAReplayInTheMiddleOfAFrame) {
    const fs::path recording = state_ / "slow.script";
    std::ofstream(recording) << "args /D999999\ntime 12:00:00.00\n# recorded end: points=3 mazes=0 polls=9\nend 10\n";
    const struct {
        const char* key;
        int status;
    } cases[] = {{"\x1b", 0}, {"\x03", 130}};
    for (const auto& c : cases) {
        PtySession session({"--replay", recording.string()}, kUserScreen);
        ASSERT_TRUE(session.waitUntil([&] { return session.alternateScreen(); })) << session.screenDump();
        session.type(c.key);
        EXPECT_TRUE(exitedWith(session.waitForExit(), c.status)) << c.status;
        EXPECT_NE(shownText(session).find("Tavlik: the replay was stopped before its game's end"), std::string::npos)
            << shownText(session);
        EXPECT_TRUE(terminalRestored(session)) << c.status;
    }
}

// A refused recording's faulty line once went to the terminal raw: a window title, a cleared
// screen, a cursor report typed into the shell. Now every byte it quotes is escaped, and it
// quotes only the start of a line.
TEST_F(Scores, ARefusedRecordingIsQuotedEscapedAndShort) {
    const struct {
        const char* what;
        std::string text;
        std::string shown;
    } cases[] = {
        {"control strings",
         "args x\nkey 3 \x1b]0;PWNED\x07\x1b[2J\x1b[6n\n# recorded end: points=0 mazes=0 polls=3\nend 4\n",
         "tavlik: not a recording that can be replayed: script line 2: unknown key "
         "\\x1b]0;PWNED\\x07\\x1b[2J\\x1b[6n\n"},
        {"any readable file", "root:x:0:0:root:/root:/bin/bash with a tail no message shows\n",
         "tavlik: not a recording that can be replayed: script line 1: cannot read "
         "\"root:x:0:0:root:/root:/bin/bash with a t...\"\n"},
    };
    for (const auto& c : cases) {
        const fs::path file = state_ / "crafted.script";
        std::ofstream(file, std::ios::binary | std::ios::trunc) << c.text;
        const auto run = runWithStreams({"--replay", file.string()}, Stream::Null, Stream::Pipe, kDeadline);
        ASSERT_TRUE(run.status && WIFEXITED(*run.status)) << c.what;
        EXPECT_EQ(WEXITSTATUS(*run.status), 1) << c.what;
        EXPECT_EQ(run.standardError, c.shown) << c.what;
    }
}

TEST_F(Scores, AnEditedRecordingSaysItDoesNotReachItsEnd) {
    playShortGame();
    fs::path recording;
    for (const auto& entry : fs::directory_iterator(state_ / "tavlik")) {
        // The hall of fame lies in the same folder, so the extension picks out the recording; one
        // game was played, so there is one.
        if (entry.path().extension() == ".script") recording = entry.path();
    }
    ASSERT_FALSE(recording.empty());
    std::ifstream in(recording);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string recorded = "points=3 ";
    ASSERT_NE(text.find(recorded), std::string::npos) << text;
    // The keys stay as recorded, so the replay still scores 3 while the file now claims 30. The
    // trailing space in the pattern keeps it from matching a longer number such as 35.
    text.replace(text.find(recorded), recorded.size(), "points=30 ");
    const fs::path edited = state_ / "edited.script";
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // replay opens it.
    std::ofstream(edited) << text;

    const Ended replayed = runToTheEnd({"--replay", edited.string()});
    EXPECT_TRUE(exitedWith(replayed.status, 1));
    EXPECT_NE(replayed.shown.find("does not reach its recorded end"), std::string::npos) << replayed.shown;
}

// The last game as a link, and the link replayed (whole, or its bare payload) with no network.
TEST_F(Scores, TheLastGameIsSharedAsALinkThatReplaysToItsEnd) {
    playShortGame();
    const auto shared = runWithStreams({"--share", "--page", "https://tavlik.example/tavlik.html"}, Stream::Null,
                                       Stream::Pipe, kDeadline);
    ASSERT_TRUE(shared.status && WIFEXITED(*shared.status) && WEXITSTATUS(*shared.status) == 0) << shared.standardError;
    const std::string link = shared.standardOutput.substr(0, shared.standardOutput.find('\n'));
    ASSERT_TRUE(link.starts_with("https://tavlik.example/tavlik.html#r=")) << shared.standardOutput;
    for (const std::string& word : {link, link.substr(link.find("#r=") + 3)}) {
        const Ended replayed = runToTheEnd({"--replay", word});
        EXPECT_TRUE(exitedWith(replayed.status, 0)) << replayed.shown;
        EXPECT_NE(replayed.shown.find("Tavlik: the replay reached its game's end: 3 points, 0 mazes"),
                  std::string::npos)
            << replayed.shown;
    }
    // Cut off, one character changed, or no game at all: one line that says why.
    for (const std::string& damaged : {link.substr(0, link.size() - 9), link.substr(0, link.size() - 3) + "AAA",
                                       std::string("https://tavlik.example/#r=<b>x</b>")}) {
        const auto replayed = runWithStreams({"--replay", damaged}, Stream::Null, Stream::Pipe, kDeadline);
        EXPECT_TRUE(replayed.status && WIFEXITED(*replayed.status) && WEXITSTATUS(*replayed.status) == 1) << damaged;
        EXPECT_TRUE(replayed.standardError.starts_with("tavlik: nothing to replay: the link") ||
                    replayed.standardError.starts_with("tavlik: not a recording that can be replayed"))
            << replayed.standardError;
        EXPECT_EQ(std::count(replayed.standardError.begin(), replayed.standardError.end(), '\n'), 1)
            << replayed.standardError;
    }
}

// A key changed in a recording that still ends where it ended: every frame is checked.
TEST_F(Scores, AnEditedKeyThatKeepsTheEndIsNotAsRecorded) {
    sim::FixedTimeOfDay noon(support::timeOfDayFrom(12, 0, 0, 0));
    const auto recordings = tools::recordGames(
        noon, "/D50",
        [](const game::Game&, std::uint64_t poll) {
            return poll == 4 ? std::string("6") : poll == 30 ? std::string("\x1b") : std::string();
        },
        1);
    ASSERT_EQ(recordings.size(), 1u);
    std::string text = recordings.front();
    const fs::path genuine = state_ / "genuine.script";
    std::ofstream(genuine) << text;
    const Ended asRecorded = runToTheEnd({"--replay", genuine.string()});
    EXPECT_TRUE(exitedWith(asRecorded.status, 0)) << asRecorded.shown;

    text.replace(text.find("key 4 6\n"), 8, "key 4 4\n");
    const fs::path edited = state_ / "edited.script";
    std::ofstream(edited) << text;
    const Ended replayed = runToTheEnd({"--replay", edited.string()});
    EXPECT_TRUE(exitedWith(replayed.status, 1));
    EXPECT_NE(replayed.shown.find("the game on the way is not as recorded"), std::string::npos) << replayed.shown;
}

TEST_F(Scores, AFolderThatCannotBeMadeCostsTheRecordNotTheGame) {
    // A plain file stands where the parent folder should be, so no folder can be made under it,
    // even by root.
    std::ofstream(state_ / "not-a-folder") << "x";
    ::setenv("XDG_STATE_HOME", (state_ / "not-a-folder").c_str(), 1);
    // playShortGame also expects status 0, so a record that can't be kept must not change how the
    // game ends.
    const std::string shown = playShortGame();
    EXPECT_NE(shown.find("Tavlik: 3 points, 0 mazes: the record could not be kept ("), std::string::npos) << shown;
}

TEST_F(Scores, AnEmptyTableSaysSo) {
    const auto run = scores();
    ASSERT_TRUE(run.status && WIFEXITED(*run.status));
    EXPECT_EQ(WEXITSTATUS(*run.status), 0) << run.standardError;
    EXPECT_EQ(run.standardOutput, "Tavlik: no games kept yet\n");
    // SetUp makes only the parent, so this folder could only have come from the program.
    EXPECT_FALSE(fs::exists(state_ / "tavlik")) << "showing the scores makes no folder";
}

// A folder the game refuses is named for what it is, and is no table the next game sets aside.
TEST_F(Scores, ALinkedRecordsFolderIsRefusedAsALink) {
    fs::create_directory(state_ / "real");
    fs::permissions(state_ / "real", fs::perms::owner_all);
    fs::create_directory_symlink(state_ / "real", state_ / "tavlik");
    const auto run = scores();
    ASSERT_TRUE(run.status && WIFEXITED(*run.status));
    EXPECT_EQ(WEXITSTATUS(*run.status), 1);
    EXPECT_EQ(run.standardError, "tavlik: the records cannot be read: " + (state_ / "tavlik").string() +
                                     " is a symbolic link, not a folder\n");
}

TEST_F(Scores, ShowTheGamesKept) {
    fs::create_directory(state_ / "tavlik");
    fs::permissions(state_ / "tavlik", fs::perms::owner_all);
    // The lower score is written first, so the table must sort by points. Delays are shown in
    // thousands: 50000 becomes /D50 and 100000 becomes /D100.
    std::ofstream(state_ / "tavlik" / "hall-of-fame")
        << "tavlik-hall-of-fame 1\n"
           "game points=1234 mazes=3 delay=50000 ended=2025-01-31T14:05:09 arrows=no recording=-\n"
           "game points=10003 mazes=12 delay=100000 ended=2025-02-01T09:00:00 arrows=yes recording=-\n"
           "end games=2\n";
    const auto run = scores();
    ASSERT_TRUE(run.status && WIFEXITED(*run.status));
    EXPECT_EQ(WEXITSTATUS(*run.status), 0) << run.standardError;
    // Compared whole, so column widths, the comma in 10,003 and the dropped seconds are all part
    // of what is checked.
    EXPECT_EQ(run.standardOutput,
              "Tavlik: 2 games\n"
              "            points   mazes  delay    ended\n"
              "  1st       10,003      12  /D100    2025-02-01 09:00  --arrows\n"
              "  2nd        1,234       3  /D50     2025-01-31 14:05\n");
}

// Today's date in UTC, as the game reads it for a daily.
support::CalendarDate utcToday() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    return {utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday};
}

TEST_F(Scores, ADailyIsRecordedAndKeptAsTheDailyOfItsUtcDate) {
    const support::CalendarDate before = utcToday();
    const std::string shown = endWithEscape({"--daily", "/D50"}).shown;
    const support::CalendarDate after = utcToday();  // a run across midnight may have either
    EXPECT_NE(shown.find("Tavlik: 3 points, 0 mazes: 1st best of 1 game"), std::string::npos) << shown;

    std::string recording;
    for (const auto& entry : fs::directory_iterator(state_ / "tavlik")) {
        if (entry.path().extension() == ".script") {
            std::ifstream in(entry.path());
            recording.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
    }
    const auto dailyLines = [](const support::CalendarDate& date) {
        return "\nargs --daily /D50\ndaily " + support::dateText(date) + "\ntime " +
               records::timeText(support::dailyTimeOfDay(date)) + "\n";
    };
    EXPECT_TRUE(recording.find(dailyLines(before)) != std::string::npos ||
                recording.find(dailyLines(after)) != std::string::npos)
        << recording;
    EXPECT_EQ(recording.find("testclock"), std::string::npos) << recording;
    const auto run = scores();
    EXPECT_NE(run.standardOutput.find("  --daily\n"), std::string::npos) << run.standardOutput;
    const Ended replayed = runToTheEnd({"--replay"});
    EXPECT_NE(replayed.shown.find("Tavlik: the replay reached its game's end: 3 points, 0 mazes"), std::string::npos)
        << replayed.shown;
}

// The tests' fixed clock plays as the clock, the daily's date too, but no game played on it is
// kept: the hall of fame takes none of them as a real game.
TEST_F(Scores, NoGameOnTheTestClockIsKept) {
    for (const std::vector<std::string>& arguments : {std::vector<std::string>{"/D50"}, {"--daily", "/D50"}}) {
        PtySession session(PtySession::onTheTestClock(arguments, kUserScreen));
        ASSERT_TRUE(session.waitUntil([&] { return session.alternateScreen(); })) << session.screenDump();
        session.type("\x1b");
        EXPECT_TRUE(exitedWith(session.waitForExit(), 0));
        std::string shown;  // the rows end to end, as the line that wraps was written
        for (int row = 0; row < session.rows(); ++row) shown += session.rowText(row);
        EXPECT_NE(shown.find("Tavlik: 3 points, 0 mazes: the record could not be kept (TAVLIK_TEST_CLOCK fixed its "
                             "clock for a test)"),
                  std::string::npos)
            << shownText(session);
    }
    EXPECT_EQ(scores().standardOutput, "Tavlik: no games kept yet\n");
}

TEST_F(Scores, ATestClockThatCannotBeReadStopsTheProgramBeforeItsGame) {
    ::setenv(support::kTestClockVariable, "2027-01-01 08:00:03.00", 1);
    const PlainRunResult run = runWithStreams({"/D50"}, Stream::Terminal, Stream::Terminal, kDeadline);
    ::unsetenv(support::kTestClockVariable);
    ASSERT_TRUE(run.status && WIFEXITED(*run.status));
    EXPECT_EQ(WEXITSTATUS(*run.status), 2);
    EXPECT_EQ(run.standardError,
              "tavlik: TAVLIK_TEST_CLOCK is not a UTC date and a time of day, YYYY-MM-DDTHH:MM:SS.hh\n");
}

}  // namespace
}  // namespace tavlik::e2e
