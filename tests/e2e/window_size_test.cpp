// The game screen is centred in whatever window it gets, follows the window when it is
// resized, and waits for a window that is too small to grow.
#include <gtest/gtest.h>

#include "e2e/first_maze.h"
#include "e2e/game_screen.h"
#include "e2e/pty_harness.h"
#include "e2e/session_checks.h"

namespace tavlik::e2e {
namespace {

bool firstMazeShown(const PtySession& session, const GameScreen& game) {
    return session.alternateScreen() && playerAt(game, 7, 7) && hudShown(game, "   3", "   3") &&
           mazeShownAtStart(game);
}

::testing::AssertionResult endsOnEscape(PtySession& session) {
    session.type("\x1b");
    auto exited = exitedWith(session.waitForExit(), 0);
    if (!exited) return exited;
    return terminalRestored(session);
}

TEST(WindowSize, CentredInALargerWindow) {
    PtySession session({"/D50"}, "", 31, 100);
    const GameScreen game(session);  // 3 rows and 10 columns of margin on each side
    EXPECT_TRUE(session.waitUntil([&] { return firstMazeShown(session, game); }))
        << mazeShownAtStart(game).message() << "\n" << session.screenDump();
    EXPECT_TRUE(endsOnEscape(session));
}

TEST(WindowSize, SingleWidthInANarrowWindow) {
    PtySession session({"/D50"}, "", 25, 60);
    const GameScreen game(session);  // 10 columns of margin on each side
    ASSERT_FALSE(game.doubleWidth());
    EXPECT_TRUE(session.waitUntil([&] { return firstMazeShown(session, game); }))
        << mazeShownAtStart(game).message() << "\n" << session.screenDump();
    EXPECT_TRUE(endsOnEscape(session));
}

TEST(WindowSize, FollowsTheWindowWhenItGrows) {
    PtySession session({"/D50"});
    const GameScreen small(session);
    ASSERT_TRUE(session.waitUntil([&] { return firstMazeShown(session, small); }))
        << session.screenDump();

    session.resize(31, 100);
    const GameScreen large(session);
    EXPECT_TRUE(session.waitUntil([&] { return firstMazeShown(session, large); }))
        << mazeShownAtStart(large).message() << "\n" << session.screenDump();
    EXPECT_TRUE(endsOnEscape(session));
}

TEST(WindowSize, HoldsInATooSmallWindowUntilItGrows) {
    PtySession session({"/D50"}, "", 20, 80);
    // Something (the request for a larger window) is shown on the alternate screen.
    ASSERT_TRUE(session.waitUntil([&] { return alternateScreenShowsSomething(session); }))
        << session.screenDump();

    session.resize(25, 80);
    const GameScreen game(session);
    EXPECT_TRUE(session.waitUntil([&] { return firstMazeShown(session, game); }))
        << mazeShownAtStart(game).message() << "\n" << session.screenDump();
    EXPECT_TRUE(endsOnEscape(session));
}

}  // namespace
}  // namespace tavlik::e2e
