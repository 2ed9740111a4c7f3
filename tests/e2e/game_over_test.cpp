// A game lost on purpose: the player waits where a chaser can reach it, is caught three times,
// sees "G O T C H A", answers "N" to "Play Again?" and is back at the shell.
#include <gtest/gtest.h>

#include "e2e/game_screen.h"
#include "e2e/pty_harness.h"
#include "e2e/session_checks.h"

namespace tavlik::e2e {
namespace {

// The chasers step only toward the player and never search for a way round, so on the first
// maze none of them can reach the centre: each ends in a pocket beside it. Below the wall two
// rows up, at (5, 7), chaser Y can always arrive: up column 3, then right along row 5. The
// approach is random, hence the long wait.
constexpr auto kApproachDeadline = 60s;

TEST(GameOver, CaughtThreeTimesThenNoEndsTheProgram) {
    PtySession session({"/D1"});
    const GameScreen game(session);
    ASSERT_TRUE(session.waitUntil([&] {
        const TerminalCell player = game.boardCell(7, 7);
        return session.alternateScreen() && player.glyph == U'@' && player.colour == kWhite;
    })) << session.screenDump();

    session.type("8");  // up to (5, 7), where the wall above holds the player
    ASSERT_TRUE(session.waitUntil([&] { return game.showsText(4, 15, "G O T C H A"); },
                                  kApproachDeadline))
        << session.screenDump();
    EXPECT_TRUE(game.showsText(3, 22, "   0")) << "Force after the last capture: "
                                                << game.text(3, 22, 4);
    EXPECT_TRUE(session.waitUntil([&] { return game.showsText(5, 14, "<Press Space>"); }));

    session.type(" ");
    ASSERT_TRUE(session.waitUntil([&] {
        return game.showsText(4, 15, "Play Again?") && game.cell(4, 15).colour == kYellow &&
               game.showsText(5, 15, "[Y]es  [N]o") && game.cell(5, 15).colour == kLightGreen;
    })) << session.screenDump();

    session.type("N");
    EXPECT_TRUE(exitedWith(session.waitForExit(), 0));
    EXPECT_TRUE(terminalRestored(session));
}

}  // namespace
}  // namespace tavlik::e2e
