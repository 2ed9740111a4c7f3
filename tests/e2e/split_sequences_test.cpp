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
#include <vector>

#include "e2e/first_maze.h"
#include "e2e/game_screen.h"
#include "e2e/pty_harness.h"
#include "e2e/session_checks.h"

namespace tavlik::e2e {
namespace {

using Clock = std::chrono::steady_clock;

// Between the pieces of one sequence. The game waits 40 ms after an ESC for what follows. On a
// loaded machine a piece may be written late, and the kernel may hand it to the game later
// still (which the writer cannot see), so the gaps leave 20 ms to spare.
constexpr std::array<std::chrono::milliseconds, 5> kGaps = {0ms, 3ms, 10ms, 15ms, 20ms};

// Arrows, a function key, Alt with a letter, Ctrl with an arrow: each after a key, so that
// writing two bytes at a time leaves the ESC at the end of a piece. None of them is a
// direction, so the player stays at the centre, where no chaser can reach it.
constexpr std::array<std::string_view, 5> kKeys = {"0\x1b[C", "0\x1b[A", "0\x1bOP", "0\x1bx", "0\x1b[1;5C"};

// Sequences that make no key at all (focus reports, Alt with punctuation), so that a stream of
// them leaves the player alone unless an ESC in it is taken for Escape. Written two bytes at a
// time, three pieces in five end with an ESC.
constexpr std::string_view kKeyless = "\x1b[I\x1b,\x1b.\x1b[O";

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
    // The longest time between two pieces of a sequence, as the writer measured it.
    long long longestGapMs() const {
        return std::chrono::duration_cast<std::chrono::milliseconds>(longestGap_).count();
    }
    // Near 40 ms an ESC may rightly be Escape: a writer held up that long by a loaded machine
    // proves nothing.
    bool onTime() const { return longestGap_ < 25ms; }

private:
    PtySession& session_;
    Clock::time_point lastWrite_{};
    Clock::duration longestGap_{};
};

bool mazeDrawn(const PtySession& session, const GameScreen& game) {
    return session.alternateScreen() && hudShown(game, "   3", "   3") && game.boardCell(1, 1).glyph == kWallGlyph;
}

::testing::AssertionResult playFailure(PtySession& session, const PieceWriter& writer, const std::string& what) {
    return ::testing::AssertionFailure() << (session.exited() ? "the game ended" : what) << "; longest gap "
                                         << writer.longestGapMs() << " ms\n"
                                         << session.screenDump();
}

// Runs a game with pieces typed into it until a run whose pieces were all written on time.
void expectRunOnTime(const std::function<::testing::AssertionResult(PtySession&, PieceWriter&)>& run,
                     const std::vector<std::string>& arguments) {
    constexpr int kRuns = 3;
    for (int attempt = 1; attempt <= kRuns; ++attempt) {
        PtySession session(PtySession::onTheTestClock(arguments));
        PieceWriter writer(session);
        const ::testing::AssertionResult result = run(session, writer);
        if (result || writer.onTime()) {
            EXPECT_TRUE(result);
            return;
        }
    }
    ADD_FAILURE() << kRuns << " runs could not write their pieces on time";
}

// The maze is first drawn from the waits of the intro sweep, which fills the sound queue and
// waits for room for about a second.
TEST(SplitSequences, KeysInPiecesDuringTheIntroSweep) {
    expectRunOnTime(
        [](PtySession& session, PieceWriter& writer) {
            const GameScreen game(session);
            if (!session.waitUntil([&] { return mazeDrawn(session, game); })) {
                return ::testing::AssertionFailure() << "no maze\n" << session.screenDump();
            }
            for (const auto gap : kGaps) {
                for (const std::string_view key : kKeys) writer.type(key, gap);
            }
            // The keys are read one a frame; had one been Escape, the game would end before "5"
            // takes the player down over two dots. The keyboard holds 15 keystrokes, and a "5"
            // typed while it is full is dropped, so it is typed again until it is read.
            bool wentDown = false;
            for (int tries = 0; tries < 10 && !wentDown && !session.exited(); ++tries) {
                session.type("5");
                wentDown = session.waitUntil([&] { return shownScore(game) == "   9"; }, 1s);
            }
            if (!wentDown) return playFailure(session, writer, "the player did not go down");
            return endsOnEscape(session);
        },
        {"/D50"});
}

// The intro sweep leaves the sound queue full for a second into play, so every dot eaten then
// waits for room for its tune right after the keyboard was read.
TEST(SplitSequences, KeylessSequencesInPiecesWhileEatingDots) {
    expectRunOnTime(
        [](PtySession& session, PieceWriter& writer) {
            const GameScreen game(session);
            if (!session.waitUntil([&] { return mazeDrawn(session, game) && playerAt(game, 7, 7); })) {
                return ::testing::AssertionFailure() << "no maze\n" << session.screenDump();
            }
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
                if (!session.waitUntil([&] { return playerAt(game, leg.row, leg.column); })) {
                    return playFailure(session, writer,
                                       "the player did not get to (" + std::to_string(leg.row) + ", " +
                                           std::to_string(leg.column) + ")");
                }
            }
            if (shownScore(game) != "  27") return ::testing::AssertionFailure() << "Score " << shownScore(game);
            return endsOnEscape(session);
        },
        {"/D50"});
}

}  // namespace
}  // namespace tavlik::e2e
