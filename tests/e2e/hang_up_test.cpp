// Closing the terminal window during play: the game's input ends, and the game must end too
// rather than wait or spin on a terminal that is gone.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <optional>

#include "e2e/first_maze.h"
#include "e2e/game_screen.h"
#include "e2e/pty_harness.h"

namespace tavlik::e2e {
namespace {

TEST(WindowClosedDuringPlay, EndsAsAHangUp) {
    PtySession session({"/D50"});
    const GameScreen game(session);
    ASSERT_TRUE(session.waitUntil([&] { return session.alternateScreen() && playerAt(game, 7, 7); }))
        << session.screenDump();

    session.closeWindow();
    const std::optional<int> status = session.waitForExit();
    ASSERT_TRUE(status.has_value()) << "still running after the window closed";
    EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == SIGHUP) << "wait status " << *status;
}

}  // namespace
}  // namespace tavlik::e2e
