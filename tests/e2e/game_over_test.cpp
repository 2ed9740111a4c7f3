// A game lost on purpose: the player waits where a chaser can reach it, is caught three times,
// sees "G O T C H A", and answers "Play Again?": "N" is back at the shell, "Y" a new game.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "e2e/first_maze.h"
#include "e2e/game_screen.h"
#include "e2e/pty_harness.h"
#include "e2e/session_checks.h"

namespace tavlik::e2e {
namespace {

// The chasers step only toward the player and never search for a way round, so on the first
// maze none of them can reach the centre: each ends in a pocket beside it. Two cells up, at
// (5, 7) under a wall, chaser Y always arrives in the end: up column 3, then right along row 5.
// On the tests' clock it comes within about a second; the long wait is for a loaded machine.
constexpr auto kApproachDeadline = 60s;

struct Answer {
    std::string name;
    std::string key;
    bool playsAgain;
};

void PrintTo(const Answer& tested, std::ostream* out) { *out << tested.name; }

class GameOver : public ::testing::TestWithParam<Answer> {};

TEST_P(GameOver, CaughtThreeTimesThenAnswered) {
    const Answer& answer = GetParam();
    PtySession session(PtySession::onTheTestClock({"/D1"}));
    const GameScreen game(session);
    ASSERT_TRUE(session.waitUntil([&] { return session.alternateScreen() && playerAt(game, 7, 7); }))
        << session.screenDump();

    session.type("8");  // up to (5, 7), where the wall above holds the player
    ASSERT_TRUE(session.waitUntil([&] { return game.showsText(4, 15, "G O T C H A"); }, kApproachDeadline))
        << session.screenDump();
    EXPECT_TRUE(game.showsText(3, 22, "   0")) << "Force after the last capture: " << game.text(3, 22, 4);
    EXPECT_TRUE(session.waitUntil([&] {
        const TerminalCell prompt = game.cell(5, 14);
        return game.showsText(5, 14, "<Press Space>") && prompt.colour == kLightGreen && prompt.blink;
    })) << "no blinking light green \"<Press Space>\"\n"
        << session.screenDump();

    session.type(" ");
    ASSERT_TRUE(session.waitUntil([&] {
        return game.showsText(4, 15, "Play Again?") && game.cell(4, 15).colour == kYellow &&
               game.showsText(5, 15, "[Y]es  [N]o") && game.cell(5, 15).colour == kLightGreen;
    })) << session.screenDump();

    session.type(answer.key);
    if (answer.playsAgain) {
        // A new game from the start: maze 1, Score and Force as at the first start.
        EXPECT_TRUE(session.waitUntil([&] {
            return playerAt(game, 7, 7) && hudShown(game, "   3", "   3") && mazeShownAtStart(game) &&
                   game.showsText(4, 15, "           ");
        })) << session.screenDump();
        session.type("\x1b");
    }
    EXPECT_TRUE(exitedWith(session.waitForExit(), 0));
    EXPECT_TRUE(terminalRestored(session));
}

INSTANTIATE_TEST_SUITE_P(Answers, GameOver,
                         ::testing::Values(Answer{"No", "N", false}, Answer{"LowerCaseYes", "y", true}),
                         [](const auto& tested) { return tested.param.name; });

}  // namespace
}  // namespace tavlik::e2e
