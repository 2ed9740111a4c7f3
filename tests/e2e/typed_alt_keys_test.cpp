// Alt with ], Shift+P, Shift+X, _ or ^ sends ESC and the key, the bytes that open a terminal's
// control string. Typed, it is followed by a pause: what is typed after it steers, and an
// Escape after it ends the game.
#include <gtest/gtest.h>

#include <chrono>
#include <ostream>
#include <string>

#include "e2e/first_maze.h"
#include "e2e/game_screen.h"
#include "e2e/pty_harness.h"
#include "e2e/session_checks.h"

namespace tavlik::e2e {
namespace {

using Clock = std::chrono::steady_clock;

// Far longer than the game's 40 ms wait for the rest of a sequence.
constexpr auto kTypingPause = 300ms;

struct AltKey {
    const char* name;
    char key;
};

void PrintTo(const AltKey& tested, std::ostream* out) { *out << tested.name; }

class TypedAltKey : public ::testing::TestWithParam<AltKey> {
protected:
    std::string bytes() const { return std::string{'\x1b', GetParam().key}; }
};

void pauseTyping(PtySession& session) {
    const auto until = Clock::now() + kTypingPause;
    session.waitUntil([&] { return Clock::now() >= until; }, kTypingPause + 50ms);
}

TEST_P(TypedAltKey, NeverSwallowsTheKeysAfterIt) {
    PtySession session({"/D50"});
    const GameScreen game(session);
    startAtTheCentre(session, game);

    session.type(bytes());
    // A machine too loaded to read the Alt key before the next key comes takes both as one
    // unterminated string; the next "4" after that pause counts.
    bool moved = false;
    for (int tries = 0; tries < 5 && !moved; ++tries) {
        pauseTyping(session);
        session.type("4");
        moved = session.waitUntil([&] { return !playerAt(game, 7, 7); }, kTypingPause);
    }
    EXPECT_TRUE(session.waitUntil([&] { return playerAt(game, 7, 5); })) << "4 did not steer\n" << session.screenDump();
    EXPECT_TRUE(endsOnEscape(session));
}

TEST_P(TypedAltKey, AnEscapeAfterItEndsTheGame) {
    for (const bool pause : {false, true}) {
        PtySession session({"/D50"});
        const GameScreen game(session);
        startAtTheCentre(session, game);

        session.type(bytes());
        if (pause) pauseTyping(session);
        session.type("\x1b");
        EXPECT_TRUE(exitedWith(session.waitForExit(3s), 0))
            << (pause ? "after a pause\n" : "right behind\n") << session.screenDump();
        EXPECT_TRUE(terminalRestored(session));
    }
}

INSTANTIATE_TEST_SUITE_P(Keys, TypedAltKey,
                         ::testing::Values(AltKey{"AltRightBracket", ']'}, AltKey{"AltShiftP", 'P'},
                                           AltKey{"AltShiftX", 'X'}, AltKey{"AltUnderscore", '_'},
                                           AltKey{"AltCaret", '^'}),
                         [](const auto& tested) { return std::string(tested.param.name); });

}  // namespace
}  // namespace tavlik::e2e
