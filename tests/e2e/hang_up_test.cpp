// Closing the terminal window during play: the game's input ends, and the game must end too
// rather than wait or spin on a terminal that is gone.
#include <gtest/gtest.h>
#include <signal.h>

#include "e2e/first_maze.h"
#include "e2e/game_screen.h"
#include "e2e/pty_harness.h"
#include "e2e/session_checks.h"

namespace tavlik::e2e {
namespace {

TEST(WindowClosedDuringPlay, EndsAsAHangUp) {
    PtySession session({"/D50"});
    const GameScreen game(session);
    ASSERT_TRUE(session.waitUntil([&] { return session.alternateScreen() && playerAt(game, 7, 7); }))
        << session.screenDump();

    // No SIGHUP reaches the game (the harness's shell leads the session and stays): it learns
    // of the hang-up only from its input.
    session.closeWindow();
    EXPECT_TRUE(endedBySignal(session.waitForExit(), SIGHUP));
}

}  // namespace
}  // namespace tavlik::e2e
