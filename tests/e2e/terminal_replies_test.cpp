// What a terminal sends that nobody typed (a colour reply a shell's query left behind, a mouse
// report) never steers, answers or crowds out a real key; and Escape pressed twice in quick
// succession ends the game as one press does.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "e2e/first_maze.h"
#include "e2e/game_screen.h"
#include "e2e/pty_harness.h"
#include "e2e/session_checks.h"

namespace tavlik::e2e {
namespace {

using Clock = std::chrono::steady_clock;

// Read as keys, the 6s of these would take the player right, off the centre.
TEST(TerminalReplies, NeverSteer) {
    PtySession session({"/D50"});
    const GameScreen game(session);
    startAtTheCentre(session, game);

    session.type("\x1b]10;rgb:6666/6666/6666\x1b\\");
    session.type("\x1bP1$r6;6m\x1b\\\x1b]11;rgb:6666/6666/6666\x07");
    session.type("\x1b[M\x20\xe6\xc6\x1b[<0;66;66M\x1b[<0;66;66m\x1b[32;66;66M");
    // Far longer than any bound, its tail all 6s (base64 of "\xeb\xae\xba": "666"); and a DCS
    // of 8s as long.
    session.type("\x1b]52;c;" + std::string(6000, '6') + "\x07");
    session.type("\x1bP" + std::string(6000, '8') + "\x1b\\");
    // The 8-bit and UTF-8 forms of OSC and ST, and strings that CAN and SUB cancel.
    session.type(
        "\x9d"
        "10;rgb:6666/6666/6666\x9c\xc2\x9d"
        "10;rgb:6666/6666/6666\xc2\x9c");
    session.type("\x1b]10;rgb:6666\x18\x1bP6666\x1a");
    const auto settled = Clock::now() + 1s;  // ten frames and more
    session.waitUntil([&] { return Clock::now() >= settled || !playerAt(game, 7, 7); }, 2s);
    EXPECT_TRUE(playerAt(game, 7, 7)) << "the player moved\n" << session.screenDump();

    EXPECT_TRUE(endsOnEscape(session));
}

// A reply far longer than the keyboard buffer, and an Escape right behind it: the Escape is the
// first key the game reads.
TEST(TerminalReplies, LeaveRoomForTheEscapeBehindThem) {
    PtySession session({"/D50"});
    const GameScreen game(session);
    startAtTheCentre(session, game);

    std::string reply = "\x1b]4";
    for (int colour = 0; colour < 16; ++colour) reply += ";" + std::to_string(colour) + ";rgb:0123/4567/89ab";
    session.type(reply + "\x1b\\\x1b");
    EXPECT_TRUE(exitedWith(session.waitForExit(3s), 0)) << session.screenDump();
    EXPECT_TRUE(terminalRestored(session));
}

struct DoublePress {
    const char* name;
    std::chrono::milliseconds gap;
};

class EscapeTwice : public ::testing::TestWithParam<DoublePress> {};

TEST_P(EscapeTwice, EndsTheGame) {
    PtySession session({"/D50"});
    const GameScreen game(session);
    startAtTheCentre(session, game);

    if (GetParam().gap == std::chrono::milliseconds::zero()) {
        session.type("\x1b\x1b");
    } else {
        session.type("\x1b");
        const auto second = Clock::now() + GetParam().gap;
        session.waitUntil([&] { return Clock::now() >= second; }, GetParam().gap + 50ms);
        session.type("\x1b");
    }
    EXPECT_TRUE(exitedWith(session.waitForExit(3s), 0)) << session.screenDump();
    EXPECT_TRUE(terminalRestored(session));
}

INSTANTIATE_TEST_SUITE_P(Presses, EscapeTwice,
                         ::testing::Values(DoublePress{"InOneRead", 0ms}, DoublePress{"TenMsApart", 10ms},
                                           DoublePress{"TwentyMsApart", 20ms}),
                         [](const auto& tested) { return std::string(tested.param.name); });

}  // namespace
}  // namespace tavlik::e2e
