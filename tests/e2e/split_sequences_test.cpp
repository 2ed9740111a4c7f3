// Escape sequences that reach the game in pieces a few milliseconds apart (a terminal or a
// link that writes in small chunks) are never taken for Escape, even when the pieces come
// while the game waits for room in a full sound queue; a lone Escape still ends the game.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <functional>
#include <string>
#include <string_view>

#include "e2e/first_maze.h"
#include "e2e/game_screen.h"
#include "e2e/pty_harness.h"
#include "e2e/session_checks.h"

namespace tavlik::e2e {
namespace {

using Clock = std::chrono::steady_clock;

// Between the pieces of one sequence. The game waits 40 ms after an ESC for what follows; a
// loaded machine may write a piece up to 10 ms late, so the longest gap stays below 30 ms.
constexpr std::array<std::chrono::milliseconds, 5> kGaps = {0ms, 3ms, 10ms, 20ms, 25ms};

// Arrows, a function key, Alt with a letter, Ctrl with an arrow: each after a key, so that
// writing two bytes at a time leaves the ESC at the end of a piece. None of them is a
// direction, so the player stays at the centre, where no chaser can reach it.
constexpr std::array<std::string_view, 5> kKeys = {"0\x1b[C", "0\x1b[A", "0\x1bOP", "0\x1bx", "0\x1b[1;5C"};

// Sequences that make no key at all (focus reports, Alt with punctuation), so that a stream of
// them leaves the player alone unless an ESC in it is taken for Escape. Written two bytes at a
// time, two pieces in five end with an ESC.
constexpr std::string_view kKeyless = "\x1b[I\x1b,\x1b[O\x1b.";

class PieceWriter {
public:
    explicit PieceWriter(PtySession& session) : session_(session) {}

    // Writes `bytes` two at a time, `gap` apart, reading the program's output meanwhile.
    void type(std::string_view bytes, std::chrono::milliseconds gap) {
        for (std::size_t at = 0; at < bytes.size() && !session_.exited(); at += 2) {
            if (at > 0) {
                const auto until = lastWrite_ + gap;
                for (auto now = Clock::now(); now < until && !session_.exited(); now = Clock::now()) {
                    session_.waitUntil([&] { return session_.exited(); },
                                       std::chrono::ceil<std::chrono::milliseconds>(until - now));
                }
                longestGap_ = std::max(longestGap_, Clock::now() - lastWrite_);
            }
            session_.type(bytes.substr(at, 2));
            lastWrite_ = Clock::now();
        }
    }
    // The longest time between two pieces of a sequence, as the writer measured it: past 40 ms
    // an ESC would rightly be Escape.
    long long longestGapMs() const {
        return std::chrono::duration_cast<std::chrono::milliseconds>(longestGap_).count();
    }

private:
    PtySession& session_;
    Clock::time_point lastWrite_{};
    Clock::duration longestGap_{};
};

bool mazeDrawn(const PtySession& session, const GameScreen& game) {
    return session.alternateScreen() && hudShown(game, "   3", "   3") && game.boardCell(1, 1).glyph == kWallGlyph;
}

void expectEndsOnEscape(PtySession& session) {
    session.type("\x1b");
    EXPECT_TRUE(exitedWith(session.waitForExit(), 0));
    EXPECT_TRUE(terminalRestored(session));
}

// The maze is first drawn from the waits of the intro sweep, which fills the sound queue and
// waits for room for about a second.
TEST(SplitSequences, KeysInPiecesDuringTheIntroSweep) {
    PtySession session({"/D50"});
    const GameScreen game(session);
    ASSERT_TRUE(session.waitUntil([&] { return mazeDrawn(session, game); })) << session.screenDump();

    PieceWriter writer(session);
    for (const auto gap : kGaps) {
        for (const std::string_view key : kKeys) writer.type(key, gap);
    }
    // The keys are read one a frame; had one been Escape, the game would end before "5" takes
    // the player down over two dots.
    session.type("5");
    EXPECT_TRUE(session.waitUntil([&] { return shownScore(game) == "   9"; }))
        << (session.exited() ? "the game ended" : "the player did not go down") << "; longest gap "
        << writer.longestGapMs() << " ms\n" << session.screenDump();
    expectEndsOnEscape(session);
}

// The intro sweep leaves the sound queue full for a second into play, so every dot eaten then
// waits for room for its tune right after the keyboard was read.
TEST(SplitSequences, KeylessSequencesInPiecesWhileEatingDots) {
    PtySession session({"/D50"});
    const GameScreen game(session);
    ASSERT_TRUE(session.waitUntil([&] { return mazeDrawn(session, game) && playerAt(game, 7, 7); }))
        << session.screenDump();

    PieceWriter writer(session);
    struct Leg {
        std::string key;
        int row, column;
    };
    // 8 dots: up to (5, 7), down to (9, 7), right to (9, 11).
    for (const Leg& leg : {Leg{"8", 5, 7}, Leg{"5", 9, 7}, Leg{"6", 9, 11}}) {
        session.type(leg.key);
        const auto deadline = Clock::now() + kDeadline;
        std::size_t turn = 0;
        while (!playerAt(game, leg.row, leg.column) && !session.exited() && Clock::now() < deadline) {
            writer.type(kKeyless, kGaps[turn++ % kGaps.size()]);
        }
        ASSERT_TRUE(session.waitUntil([&] { return playerAt(game, leg.row, leg.column); }))
            << (session.exited() ? "the game ended" : "the player did not get") << " to (" << leg.row
            << ", " << leg.column << "); longest gap " << writer.longestGapMs() << " ms\n"
            << session.screenDump();
    }
    EXPECT_EQ(shownScore(game), "  27");
    expectEndsOnEscape(session);
}

}  // namespace
}  // namespace tavlik::e2e
