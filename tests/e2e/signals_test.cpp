// A signal during play ends the program with the user's terminal put back as it was; a stop
// gives the terminal back until the game continues.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <ostream>
#include <string>

#include "e2e/first_maze.h"
#include "e2e/game_screen.h"
#include "e2e/pty_harness.h"
#include "e2e/session_checks.h"

namespace tavlik::e2e {
namespace {

struct SignalCase {
    std::string name;
    int signal;
};

void PrintTo(const SignalCase& tested, std::ostream* out) { *out << tested.name; }

class SignalDuringPlay : public ::testing::TestWithParam<SignalCase> {};

TEST_P(SignalDuringPlay, RestoresTheTerminal) {
    const int signal = GetParam().signal;
    PtySession session({}, kUserScreen);
    const GameScreen game(session);
    // In the frame loop: the player is drawn at the end of the first frame.
    ASSERT_TRUE(session.waitUntil([&] {
        return session.alternateScreen() && game.boardCell(1, 1).glyph == kWallGlyph &&
               playerAt(game, 7, 7);
    })) << session.screenDump();

    session.sendSignal(signal);
    const std::optional<int> status = session.waitForExit();
    ASSERT_TRUE(status.has_value()) << "still running after the signal";
    // Ends as the signal would have ended it, so the shell sees the usual status.
    EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == signal)
        << "wait status " << *status;
    EXPECT_TRUE(terminalRestored(session));
    EXPECT_TRUE(showsUserScreen(session));
}

INSTANTIATE_TEST_SUITE_P(Signals, SignalDuringPlay,
                         ::testing::Values(SignalCase{"Terminate", SIGTERM},
                                           SignalCase{"HangUp", SIGHUP},
                                           SignalCase{"Interrupt", SIGINT}),
                         [](const auto& tested) { return tested.param.name; });

TEST(StopDuringPlay, GivesTheTerminalBackUntilContinued) {
    PtySession session({"/D50"}, kUserScreen);
    const GameScreen game(session);
    auto gameShown = [&] {
        return session.alternateScreen() && !session.cursorVisible() &&
               !saneLineSettings(session.lineSettings()) && hudShown(game, "   3", "   3") &&
               mazeShownAtStart(game);
    };
    ASSERT_TRUE(session.waitUntil(gameShown)) << session.screenDump();

    session.sendSignal(SIGTSTP);  // Ctrl+Z does not reach the game as a signal in raw mode
    EXPECT_TRUE(session.waitUntil([&] { return session.stopped() && terminalRestored(session); }))
        << "stopped: " << session.stopped() << ", " << terminalRestored(session).message();
    EXPECT_TRUE(showsUserScreen(session));

    session.sendSignal(SIGCONT);
    EXPECT_TRUE(session.waitUntil(gameShown))
        << "not redrawn in raw mode after continuing\n" << session.screenDump();

    session.type("\x1b");
    EXPECT_TRUE(exitedWith(session.waitForExit(), 0));
    EXPECT_TRUE(terminalRestored(session));
}

}  // namespace
}  // namespace tavlik::e2e
