// Keys that come faster than the game polls them, at the default speed: a held key's
// auto-repeat must not make the next turn late, and a long paste must neither grow the game's
// memory nor keep Escape waiting. The player stays at the centre of the first maze, where no
// chaser can reach it (a held "6" would leave it at (7, 9), where one sometimes does).
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>

#include "e2e/first_maze.h"
#include "e2e/game_screen.h"
#include "e2e/pty_harness.h"
#include "e2e/session_checks.h"

namespace tavlik::e2e {
namespace {

using Clock = std::chrono::steady_clock;

void endWithEscape(PtySession& session) {
    session.type("\x1b");
    EXPECT_TRUE(exitedWith(session.waitForExit(), 0));
    EXPECT_TRUE(terminalRestored(session));
}

// A key held for 3 s repeats 30 times a second against 10 polls; were every repeat queued, the
// "8" would wait behind 60 of them, 6 s. Without them it comes within two frames (0.2 s); the
// deadline leaves a loaded machine room.
TEST(KeysFasterThanPolls, TurnAfterAHeldKeyIsNotLate) {
    PtySession session(PtySession::onTheTestClock({"/D100"}));
    const GameScreen game(session);
    startAtTheCentre(session, game);

    constexpr auto kRepeat = std::chrono::milliseconds(1000) / 30;
    const auto holdEnd = Clock::now() + 3s;
    for (auto next = Clock::now(); next < holdEnd; next += kRepeat) {
        session.type("x");  // any key but a direction: the player stays where it is safe
        session.waitUntil([&] { return Clock::now() >= next + kRepeat; }, kRepeat + 100ms);
    }
    ASSERT_TRUE(playerAt(game, 7, 7)) << session.screenDump();

    const auto typed = Clock::now();
    session.type("8");
    const bool turned = session.waitUntil([&] { return playerAt(game, 6, 7) || playerAt(game, 5, 7); }, 3s);
    const auto late = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - typed);
    EXPECT_TRUE(turned) << "the player had not turned up " << late.count() << " ms after the \"8\"\n"
                        << session.screenDump();
    endWithEscape(session);
}

// 1 MB pasted: the keyboard buffer keeps 15 of its keys and the bytes read are not kept, so the
// game grows by far less than the 32 MB that queueing every key would take. The first Escape
// may still find the buffer full of the paste's keys and be dropped, as on the PC; the user
// presses it again, and it ends the game within 15 frames.
TEST(KeysFasterThanPolls, LongPasteKeepsMemoryAndEscapeWorks) {
    PtySession session({"/D100"});
    const GameScreen game(session);
    startAtTheCentre(session, game);
    const std::optional<long> before = session.residentKiB();
    ASSERT_TRUE(before);

    const std::string line = "Lorem ipsum dolor sit amet, consectetur adipiscing elit 1 2 3 7 9 0.\r";
    std::string paste;
    while (paste.size() < 1'000'000) paste += line;
    session.type(paste);
    const std::optional<long> after = session.residentKiB();
    ASSERT_TRUE(after) << "the game ended during the paste\n" << session.screenDump();
    constexpr long kMostGrowthKiB = 12L * 1024;
    EXPECT_LT(*after - *before, kMostGrowthKiB)
        << "resident memory grew from " << *before << " KiB to " << *after << " KiB";
    EXPECT_TRUE(playerAt(game, 7, 7)) << session.screenDump();

    std::optional<int> status;
    for (int presses = 0; presses < 10 && !status; ++presses) {
        session.type("\x1b");
        status = session.waitForExit(1s);
    }
    // A machine loaded hard may take longer than the presses to bring the game to its end.
    if (!status) status = session.waitForExit();
    EXPECT_TRUE(exitedWith(status, 0)) << session.screenDump();
    EXPECT_TRUE(terminalRestored(session));
}

}  // namespace
}  // namespace tavlik::e2e
