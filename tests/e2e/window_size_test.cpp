// The game screen is centred in whatever window it gets (at the top of one with fewer than 25
// rows), follows the window when it is resized, and holds in a window too small for it until
// the window grows, or the user ends the program.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <optional>
#include <ostream>
#include <string>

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

// A window that claims 10000 x 10000 or 65535 x 65535 cells costs what a standard one does:
// the margins are erased, not drawn blank by blank, and nothing the game keeps grows.
TEST(WindowSize, AHugeWindowCostsWhatAStandardOneDoes) {
    for (const int side : {10000, 65535}) {
        PtySession session({"/D50"});
        const GameScreen game(session);
        ASSERT_TRUE(session.waitUntil([&] { return firstMazeShown(session, game); })) << session.screenDump();
        const std::optional<long> before = session.residentKiB();
        ASSERT_TRUE(before);
        const std::size_t sentBefore = session.bytesWritten();

        session.claimWindowSize(side, side);
        const auto settled = std::chrono::steady_clock::now() + 1s;  // the repaint and ten frames
        session.waitUntil([&] { return std::chrono::steady_clock::now() >= settled; }, 2s);
        const std::optional<long> after = session.residentKiB();
        ASSERT_TRUE(after) << side << ": the game ended";
        constexpr std::size_t kMostBytes = std::size_t{64} * 1024;  // a full 80 x 25 repaint is a few kilobytes
        EXPECT_LT(session.bytesWritten() - sentBefore, kMostBytes) << side;
        constexpr long kMostGrowthKiB = 4L * 1024;
        EXPECT_LT(*after - *before, kMostGrowthKiB)
            << side << ": resident memory grew from " << *before << " KiB to " << *after << " KiB";
        EXPECT_TRUE(endsOnEscape(session)) << side;
    }
}

bool noticeShown(const PtySession& session) {
    if (!session.alternateScreen()) return false;
    for (int row = 0; row < session.rows(); ++row) {
        if (session.rowText(row).find("This window is too small.") != std::string::npos) return true;
    }
    return false;
}

constexpr int kTooFewRows = 19;

struct Size {
    int rows;
    int columns;
    bool operator==(const Size&) const = default;
};

struct WindowCase {
    const char* name;
    Size opened;
    bool tooSmall;  // the game is held behind the notice until the window grows
    Size played;    // the window's size after a resize, if it differs
    bool doubleWidth;
    // Where the title "T a v l i k" (game row 1, column 15) starts in the terminal.
    int titleRow;
    int titleColumn;
};

void PrintTo(const WindowCase& window, std::ostream* out) { *out << window.name; }

class GameWindow : public ::testing::TestWithParam<WindowCase> {};

TEST_P(GameWindow, TheGameScreenIsCentredInTheWindowItIsPlayedIn) {
    const WindowCase& window = GetParam();
    PtySession session({"/D50"}, "", window.opened.rows, window.opened.columns);
    if (window.played != window.opened) {
        const GameScreen before(session);
        ASSERT_TRUE(session.waitUntil([&] {
            return window.tooSmall ? noticeShown(session) : firstMazeShown(session, before);
        })) << session.screenDump();
        session.resize(window.played.rows, window.played.columns);
    }
    const GameScreen game(session);
    ASSERT_EQ(game.doubleWidth(), window.doubleWidth);
    EXPECT_TRUE(session.waitUntil([&] { return firstMazeShown(session, game); }))
        << mazeShownAtStart(game).message() << "\n"
        << session.screenDump();
    const std::string title = window.doubleWidth ? "T   a   v   l   i   k" : "T a v l i k";
    EXPECT_TRUE(startsWith(session.rowText(window.titleRow), std::string(window.titleColumn, ' ') + title))
        << "the title is not at row " << window.titleRow << " column " << window.titleColumn << "\n"
        << session.screenDump();
    EXPECT_TRUE(endsOnEscape(session));
}

// Most terminals open at 80 x 24: the screen goes at the top, since the game never shows
// anything below row 20.
INSTANTIATE_TEST_SUITE_P(
    Sizes, GameWindow,
    ::testing::Values(WindowCase{"Larger", {31, 100}, false, {31, 100}, true, 3, 38},
                      WindowCase{"NarrowAtSingleWidth", {25, 60}, false, {25, 60}, false, 0, 24},
                      WindowCase{"EightyByTwentyFourAtTheTop", {24, 80}, false, {24, 80}, true, 0, 28},
                      WindowCase{"FollowedWhenItGrows", {25, 80}, false, {31, 100}, true, 3, 38},
                      WindowCase{"HeldUntilItGrows", {kTooFewRows, 80}, true, {20, 80}, true, 0, 28}),
    [](const auto& tested) { return std::string(tested.param.name); });

struct HeldEnding {
    std::string name;
    std::string key;
    int status;
};

void PrintTo(const HeldEnding& tested, std::ostream* out) { *out << tested.name; }

class EndWhileHeld : public ::testing::TestWithParam<HeldEnding> {};

// Nothing is being played while the notice is up, so these keys end the program at once.
TEST_P(EndWhileHeld, EndsTheProgramWithTheTerminalSane) {
    PtySession session({"/D50"}, kUserScreen, kTooFewRows, 80);
    ASSERT_TRUE(session.waitUntil([&] { return noticeShown(session); })) << session.screenDump();
    session.type(GetParam().key);
    EXPECT_TRUE(exitedWith(session.waitForExit(), GetParam().status));
    EXPECT_TRUE(terminalRestored(session));
    EXPECT_TRUE(showsUserScreen(session));
}

INSTANTIATE_TEST_SUITE_P(Keys, EndWhileHeld,
                         ::testing::Values(HeldEnding{"Escape", "\x1b", 0}, HeldEnding{"CtrlC", "\x03", 130}),
                         [](const auto& tested) { return tested.param.name; });

TEST(WindowSize, SignalWhileHeldRestoresTheNormalScreen) {
    PtySession session({"/D50"}, kUserScreen, kTooFewRows, 80);
    ASSERT_TRUE(session.waitUntil([&] { return noticeShown(session); })) << session.screenDump();
    session.sendSignal(SIGTERM);
    EXPECT_TRUE(endedBySignal(session.waitForExit(), SIGTERM));
    EXPECT_TRUE(terminalRestored(session));
    EXPECT_TRUE(showsUserScreen(session));
}

}  // namespace
}  // namespace tavlik::e2e
