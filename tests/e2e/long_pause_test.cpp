// With a very long frame pause the game still follows the window at once: a resize, the
// notice of a window too small, and a continue after a stop are drawn during the pause, not
// at the next frame.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <string>
#include <thread>

#include "e2e/first_maze.h"
#include "e2e/game_screen.h"
#include "e2e/pty_harness.h"
#include "e2e/session_checks.h"

namespace tavlik::e2e {
namespace {

// Twice the harness's deadline: anything drawn only at the next frame comes far too late.
const std::string kLongPause = "/D" + std::to_string(2 * kDeadline.count());

// The first maze as level setup draws it, before the first frame has shown the player.
bool mazeDrawn(const PtySession& session) {
    const GameScreen game(session);
    return session.alternateScreen() && game.showsText(1, 15, "T a v l i k") && game.showsText(20, 17, "Company") &&
           game.boardCell(1, 1).glyph == kWallGlyph && game.boardCell(13, 13).glyph == kWallGlyph;
}

bool noticeShown(const PtySession& session) {
    for (int row = 0; row < session.rows(); ++row) {
        if (session.rowText(row).find("This window is too small.") != std::string::npos) return true;
    }
    return false;
}

// Level setup ends with the intro sweep, whose waits draw the screen too; the first frame's
// pause begins when its last tone is queued, about a second after the maze is drawn.
// Waiting longer only makes sure the checks below fall in the pause.
void waitForThePause(PtySession& session) {
    ASSERT_TRUE(session.waitUntil([&] { return mazeDrawn(session); })) << session.screenDump();
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(4);
    session.waitUntil([&] { return std::chrono::steady_clock::now() >= until; });
}

void endBySignal(PtySession& session) {
    session.sendSignal(SIGTERM);
    const std::optional<int> status = session.waitForExit();
    ASSERT_TRUE(status.has_value()) << "still running after the signal";
    EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == SIGTERM) << "wait status " << *status;
    EXPECT_TRUE(terminalRestored(session));
}

TEST(LongPause, ResizesAreDrawnAtOnce) {
    PtySession session({kLongPause});
    waitForThePause(session);

    session.resize(31, 100);
    EXPECT_TRUE(session.waitUntil([&] { return mazeDrawn(session); })) << "not redrawn centred in 31 x 100\n"
                                                                       << session.screenDump();
    session.resize(19, 80);
    EXPECT_TRUE(session.waitUntil([&] { return noticeShown(session); })) << "no notice in 19 x 80\n"
                                                                         << session.screenDump();
    session.resize(24, 80);
    EXPECT_TRUE(session.waitUntil([&] { return mazeDrawn(session); })) << "not redrawn in 24 x 80\n"
                                                                       << session.screenDump();
    endBySignal(session);
}

TEST(LongPause, AContinueAfterAStopIsDrawnAtOnce) {
    PtySession session({kLongPause}, kUserScreen);
    waitForThePause(session);

    session.sendSignal(SIGTSTP);
    ASSERT_TRUE(session.waitUntil([&] { return session.stopped() && terminalRestored(session); }))
        << "stopped: " << session.stopped() << ", " << terminalRestored(session).message();
    session.sendSignal(SIGCONT);
    EXPECT_TRUE(session.waitUntil([&] {
        return mazeDrawn(session) && !session.cursorVisible() && !saneLineSettings(session.lineSettings());
    })) << "not redrawn in raw mode\n"
        << session.screenDump();
    endBySignal(session);
}

}  // namespace
}  // namespace tavlik::e2e
