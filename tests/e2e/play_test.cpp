// Playing the first maze in a real terminal: the screen, steering, scoring, the chasers, keys
// that must not end the game, and Escape.
#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "e2e/first_maze.h"
#include "e2e/game_screen.h"
#include "e2e/pty_harness.h"
#include "e2e/session_checks.h"

namespace tavlik::e2e {
namespace {

bool chaserOffItsStartCell(const GameScreen& game) {
    const std::set<std::pair<int, int>> startCells = {{2, 2}, {2, 12}, {12, 2}, {12, 12}};
    for (int r = 1; r <= 13; ++r) {
        for (int c = 1; c <= 13; ++c) {
            if (!startCells.contains({r, c}) && isChaser(game.boardCell(r, c))) return true;
        }
    }
    return false;
}

struct KeyEncoding {
    std::string name;
    std::string up, down, left, right;
};

void PrintTo(const KeyEncoding& tested, std::ostream* out) { *out << tested.name; }

class PlayFirstMaze : public ::testing::TestWithParam<KeyEncoding> {};

TEST_P(PlayFirstMaze, SteersScoresAndEndsOnEscape) {
    const KeyEncoding& keys = GetParam();
    PtySession session(PtySession::onTheTestClock({"/D50"}, kUserScreen));
    const GameScreen game(session);

    // Nothing typed: the first frame eats the dot under the player at the centre.
    ASSERT_TRUE(session.waitUntil([&] {
        return session.alternateScreen() && playerAt(game, 7, 7) && hudShown(game, "   3", "   3");
    })) << hudShown(game, "   3", "   3").message()
        << "\n"
        << session.screenDump();
    EXPECT_FALSE(session.cursorVisible());
    EXPECT_TRUE(session.waitUntil([&] { return bool(mazeShownAtStart(game)); }))
        << mazeShownAtStart(game).message() << "\n"
        << session.screenDump();
    EXPECT_TRUE(session.waitUntil([&] { return chaserOffItsStartCell(game); })) << "no chaser has moved\n"
                                                                                << session.screenDump();

    // Each leg runs until a wall stops the player; each new dot is worth 3.
    struct Leg {
        std::string key;
        int row, column;
        std::string score;
    };
    const std::array<Leg, 4> legs = {{
        {keys.up, 5, 7, "   9"},      // eats (6,7) and (5,7)
        {keys.down, 9, 7, "  15"},    // back over the centre, eats (8,7) and (9,7)
        {keys.right, 9, 11, "  27"},  // eats (9,8) to (9,11)
        {keys.left, 9, 7, "  27"},    // nothing left to eat on the way back
    }};
    for (const Leg& leg : legs) {
        session.type(leg.key);
        EXPECT_TRUE(session.waitUntil([&] {
            return playerAt(game, leg.row, leg.column) && shownScore(game) == leg.score;
        })) << "after "
            << testing::PrintToString(leg.key) << " expected @ at (" << leg.row << ", " << leg.column
            << ") and Score \"" << leg.score << "\"\n"
            << session.screenDump();
    }
    for (int c = 8; c <= 10; ++c) {
        const TerminalCell eaten = game.boardCell(9, c);
        EXPECT_TRUE(eaten.glyph == U' ' || isChaser(eaten)) << "cell (9, " << c << ") not eaten";
    }

    // Keys that must neither end the game nor steer (read as "8", any of them would take the
    // player up to a cell where "6" is blocked): escape sequences are not Escape, and in raw
    // mode Ctrl+C and Ctrl+Z are keys, not signals. Without --arrows an arrow key is one of them.
    for (const char* key : {"\x1b[A", "\x1bOP", "\x1bx", "\x03", "\x1a"}) session.type(key);
    session.type(keys.right);
    EXPECT_TRUE(session.waitUntil([&] { return playerAt(game, 9, 11); }))
        << "the game did not go on after the other keys\n"
        << session.screenDump();

    session.type("\x1b");
    EXPECT_TRUE(exitedWith(session.waitForExit(), 0));
    EXPECT_TRUE(terminalRestored(session));
    EXPECT_TRUE(showsUserScreen(session));
}

INSTANTIATE_TEST_SUITE_P(Keys, PlayFirstMaze,
                         ::testing::Values(KeyEncoding{"Digits", "8", "5", "4", "6"},
                                           // what a keypad in application mode sends (tmux, some terminals)
                                           KeyEncoding{"ApplicationKeypad", "\x1bOx", "\x1bOu", "\x1bOt", "\x1bOv"}),
                         [](const auto& tested) { return tested.param.name; });

// --arrows: each of today's up keys takes the player from the centre up to (5,7), and Escape
// still ends the program.
class SteerWithArrows : public ::testing::TestWithParam<KeyEncoding> {};

TEST_P(SteerWithArrows, TheUpKeyStepsUp) {
    PtySession session(PtySession::onTheTestClock({"--arrows", "/D50"}, kUserScreen));
    const GameScreen game(session);
    ASSERT_TRUE(session.waitUntil([&] { return session.alternateScreen() && playerAt(game, 7, 7); }))
        << session.screenDump();
    session.type(GetParam().up);
    EXPECT_TRUE(session.waitUntil([&] { return playerAt(game, 5, 7); })) << session.screenDump();
    EXPECT_TRUE(endsOnEscape(session));
}

// The arrow keys in normal and application cursor mode, W and K; the other directions are the
// key map's unit tests.
INSTANTIATE_TEST_SUITE_P(Keys, SteerWithArrows,
                         ::testing::Values(KeyEncoding{"ArrowKeys", "\x1b[A", "", "", ""},
                                           KeyEncoding{"ApplicationArrowKeys", "\x1bOA", "", "", ""},
                                           KeyEncoding{"W", "w", "", "", ""}, KeyEncoding{"UpperK", "K", "", "", ""}),
                         [](const auto& tested) { return tested.param.name; });

// --arrows: P holds the game under a notice until P again, dropping other keys; Esc still ends
// the program while it is paused.
TEST(PauseWithArrows, HoldsTheGameUntilPAgainAndEscapeStillEnds) {
    PtySession session(PtySession::onTheTestClock({"--arrows", "/D50"}, kUserScreen));
    const GameScreen game(session);
    const std::string notice = "Paused - P to go on, Esc to end";
    ASSERT_TRUE(session.waitUntil([&] { return session.alternateScreen() && playerAt(game, 7, 7); }))
        << session.screenDump();

    session.type("p");
    ASSERT_TRUE(session.waitUntil([&] { return game.showsText(19, 6, notice); })) << session.screenDump();
    session.type("w");  // dropped: nothing moves while paused
    session.type("P");
    ASSERT_TRUE(session.waitUntil([&] { return !game.showsText(19, 6, notice); })) << session.screenDump();
    EXPECT_TRUE(playerAt(game, 7, 7)) << "a key typed during the pause steered\n" << session.screenDump();
    session.type("w");
    EXPECT_TRUE(session.waitUntil([&] { return playerAt(game, 5, 7); })) << session.screenDump();

    session.type("p");
    ASSERT_TRUE(session.waitUntil([&] { return game.showsText(19, 6, notice); })) << session.screenDump();
    EXPECT_TRUE(endsOnEscape(session));
}

}  // namespace
}  // namespace tavlik::e2e
