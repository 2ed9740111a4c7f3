// The game writes the same sequences whatever TERM says, so a wrong or missing TERM still
// gives the full game in colour on a terminal that understands xterm's sequences.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "e2e/first_maze.h"
#include "e2e/game_screen.h"
#include "e2e/pty_harness.h"
#include "e2e/session_checks.h"

namespace tavlik::e2e {
namespace {

struct TermCase {
    std::string name;
    std::string term;
};

void PrintTo(const TermCase& tested, std::ostream* out) { *out << tested.name; }

class AnyTerm : public ::testing::TestWithParam<TermCase> {};

TEST_P(AnyTerm, ShowsTheFirstMazeInColour) {
    Launch launch = PtySession::onTheTestClock({"/D50"});
    launch.term = GetParam().term;
    PtySession session(launch);
    const GameScreen game(session);
    EXPECT_TRUE(session.waitUntil([&] {
        return session.alternateScreen() && playerAt(game, 7, 7) && hudShown(game, "   3", "   3") &&
               mazeShownAtStart(game);
    })) << mazeShownAtStart(game).message()
        << "\n"
        << session.screenDump();
    session.type("8");
    EXPECT_TRUE(session.waitUntil([&] { return playerAt(game, 5, 7); })) << session.screenDump();
    session.type("\x1b");
    EXPECT_TRUE(exitedWith(session.waitForExit(), 0));
    EXPECT_TRUE(terminalRestored(session));
}

INSTANTIATE_TEST_SUITE_P(Terms, AnyTerm,
                         ::testing::Values(TermCase{"Dumb", "dumb"}, TermCase{"LinuxConsole", "linux"},
                                           TermCase{"Unset", ""}),
                         [](const auto& tested) { return tested.param.name; });

}  // namespace
}  // namespace tavlik::e2e
