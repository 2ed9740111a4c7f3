/*
 * Feeds command lines to start-up and checks the phase it chooses, the random seed and the delay,
 * then runs the whole program for the help screen and the fatal report. Start-up alone decides
 * between help and level setup; runGame carries that out, waits for a key and returns 0 after help
 * or 1 after a fatal error. Keys are placed at numbered polls, so the poll count shows how long
 * each screen waited.
 */
#include <string>

#include <gtest/gtest.h>

#include "game/command_line.h"
#include "game/game.h"
#include "game/test_services.h"
#include "support/help_text.h"

namespace tavlik::game {
namespace {

// Trailing blanks are cut. On an empty row the search returns npos, and adding 1 wraps it to 0,
// which gives an empty string.
std::string rowText(const console::Screen& screen, int row) {
    std::string text;
    for (int column = 1; column <= screen.width(); ++column) text += static_cast<char>(screen.cell(row, column).code);
    return text.substr(0, text.find_last_not_of(' ') + 1);
}

TEST(StartUp, TheQuestionMarkTestComesBeforeTheDelay) {
    struct Case {
        std::string typed;
        Phase next;
    };
    // "/D3E6" by itself ends in an overflow report, as the last test shows. With a question mark
    // behind it the result is help, so the delay was not evaluated first.
    for (const Case& c : {Case{"/?", Phase::Help}, Case{"/D3E6?", Phase::Help}, Case{"x?", Phase::Help},
                          Case{"/d50", Phase::LevelSetup}, Case{"", Phase::LevelSetup}}) {
        testing::TestServices io(c.typed);
        Game game(io.services);
        // Set beforehand so that the reset by start-up can be seen.
        game.state.introPlayed = kTrue;
        startUp(game);
        EXPECT_EQ(game.phase, c.next) << c.typed;
        EXPECT_EQ(game.state.introPlayed, kFalse);
    }
}

TEST(StartUp, SeedsFromTheTimeOfDayAndReadsTheDelay) {
    testing::TestServices io("  /d 50", 43200.0f);
    Game game(io.services);
    startUp(game);
    support::RandomSource expected;
    expected.seed(43200.0f);
    EXPECT_EQ(io.random.state(), expected.state());
    // Leading blanks are dropped and letters raised, while the inner space stays. The delay is
    // still read across that space, and 50 gives 50 * 1000 = 50000.
    EXPECT_EQ(game.state.commandLine, "/D 50");
    EXPECT_EQ(game.state.delayCount, 50000);
}

// The seed replaces all but the state's low 8 bits, which a game leaves as its draws did: a
// daily's start-up begins from the program's first state, so every game of the date is
// everyone's; any other keeps them.
TEST(StartUp, ADailyStartUpBeginsFromTheFirstStateAnyOtherKeepsTheLowBits) {
    for (const char* commandLine : {"--daily", "/d50 --DAILY", "", "--dailyx"}) {
        testing::TestServices io(commandLine, 34198.67f);
        io.random.setState(0xABCDEF);  // as an earlier game of the run left it
        Game game(io.services);
        startUp(game);
        // A new source, so its low 8 bits are those of the first state; seeding leaves them in
        // place.
        support::RandomSource first;
        first.seed(34198.67f);
        // Asks about the normalised text, since the typed switch may be in lower case.
        const bool daily = game::hasDailySwitch(game.state.commandLine);
        // Without the daily switch the upper bits come from the seed and the low byte stays 0xEF,
        // the end of 0xABCDEF. "--dailyx" is not the switch and falls in this group.
        EXPECT_EQ(io.random.state(), daily ? first.state() : (first.state() & ~0xFFu) | 0xEF) << commandLine;
    }
}

TEST(Help, ShowsTheTwentyThreeRowsInTheirColoursAndWaitsForAKey) {
    testing::TestServices io("/?");
    // Polls 1 to 3 find no key, so the screen has to wait for the fourth.
    io.console.typeAt(4, "q");
    EXPECT_EQ(runGame(io.services), 0);
    const auto& screen = io.console.screen();
    for (const auto& r : testing::kHelpFixedRows) {
        EXPECT_EQ(rowText(screen, r.row), r.text) << "row " << r.row;
        EXPECT_EQ(screen.cell(r.row, 1).attribute, r.colour) << "row " << r.row;
    }
    EXPECT_EQ(rowText(screen, testing::kHelpNumLockRowNumber), testing::kHelpNumLockRow);
    EXPECT_EQ(screen.cell(testing::kHelpNumLockRowNumber, 1).attribute, testing::kHelpLightGreen);
    EXPECT_EQ(screen.cell(testing::kHelpNumLockRowNumber, testing::kHelpOnColumn).attribute, testing::kHelpYellow);
    // These rows are checked for having some text and the right colour, so their wording can
    // change without touching this test.
    for (int row : testing::kHelpFreeTextRows) {
        EXPECT_FALSE(rowText(screen, row).empty()) << "row " << row;
        EXPECT_EQ(screen.cell(row, 1).attribute, testing::kHelpLightCyan) << "row " << row;
    }
    for (int row : testing::kHelpEmptyRows) EXPECT_EQ(rowText(screen, row), "") << "row " << row;
    EXPECT_EQ(rowText(screen, 19).rfind("--daily ", 0), 0u) << "the help lists the --daily switch";
    EXPECT_EQ(screen.cursorRow(), 24);
    EXPECT_EQ(screen.width(), 80) << "the help screen makes no mode change";
    EXPECT_EQ(io.console.polls(), 4u) << "polls until the key, which is consumed";
    EXPECT_EQ(io.console.keysWaiting(), 0u);
}

TEST(FatalReport, StopsTheSoundPrintsTheMessageAndWaitsForOneKey) {
    struct Case {
        std::string typed;
        std::string message;
    };
    for (const Case& c : {Case{"/D3E6", "Overflow"}, Case{"/D1E999", "Overflow"}, Case{"/D1.5%", "Type mismatch"}}) {
        testing::TestServices io(c.typed);
        io.console.type("early");  // typed before the report: emptied, not taken as the answer
        // Far enough on that a report which took "early" as its answer would end with a lower poll
        // count than the 20 checked below.
        io.console.typeAt(20, "k");
        EXPECT_EQ(runGame(io.services), 1) << c.typed;
        const auto& screen = io.console.screen();
        // The message must start the row and be followed by a space; the rest of the row is left
        // open.
        EXPECT_EQ(rowText(screen, 2).rfind(c.message + " ", 0), 0u) << rowText(screen, 2);
        EXPECT_EQ(rowText(screen, 4), "Hit any key to return to system");
        EXPECT_EQ(screen.cursorRow(), 5) << "the line is ended after the key";
        // A single "stop" also shows that the program ended before level setup, which would have
        // recorded its music settings.
        EXPECT_EQ(io.tones.calls, std::vector<std::string>{"stop"});
        EXPECT_EQ(io.console.polls(), 20u) << c.typed;
    }
}

}  // namespace
}  // namespace tavlik::game
