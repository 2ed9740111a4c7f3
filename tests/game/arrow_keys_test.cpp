/*
 * Types keys into the fixture's console, runs frames of the game and checks which key was read,
 * which is held and where the player stands. The first test runs a table of keys with the
 * arrow-key setting on and off; the next checks how the switches are found in a command line. The
 * pause tests place keys at numbered polls, because a paused frame goes on polling: the poll
 * number decides whether a key falls before, during or after the pause. All but the command-line
 * test share the game and console of PlayFixture.
 */
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "game/command_line.h"
#include "game/frame_loop.h"
#include "game/pause.h"
#include "game/play_fixture.h"

namespace tavlik::testing {
namespace {

using game::Phase;
using game::runFrame;

const std::string kEscapeKey = console::keys::kEscape.text();
// Builds two characters, a zero and the scan code, so extended(72) has length 2. The braces
// matter: a literal starting with \0 would end at the zero when turned into a std::string.
std::string extended(char scanCode) { return std::string{'\0', scanCode}; }

// What one key typed at the first frame does, with the --arrows switch and without it: the key
// the rules read, and where the player (on 7,7 of an open maze) stands after the frame.
struct KeyCase {
    // Becomes part of the test's name, so it may hold letters, digits and underscores and must be
    // unique in the table.
    const char* name;
    std::string typed;
    std::string readWithArrows;
    int rowWithArrows, columnWithArrows;
    std::string readWithout;
    int rowWithout, columnWithout;
};

// Each key case is paired with both values of the flag, so the 18 cases make 36 tests.
class KeysWithAndWithoutArrows : public PlayFixture, public ::testing::WithParamInterface<std::tuple<KeyCase, bool>> {};

TEST_P(KeysWithAndWithoutArrows, SteerOrStop) {
    const auto& [c, arrows] = GetParam();
    game::setArrowKeys(game, arrows);
    test.console.type(c.typed);
    runFrame(game);
    const std::string& read = arrows ? c.readWithArrows : c.readWithout;
    EXPECT_EQ(game.state.keyRead, read);
    // After one frame with a key both fields agree. They part when a frame reads nothing: then
    // keyRead is empty and keyHeld stays, as the pause test below shows.
    EXPECT_EQ(game.state.keyHeld, read);
    EXPECT_EQ(game.state.playerRow, arrows ? c.rowWithArrows : c.rowWithout);
    EXPECT_EQ(game.state.playerCol, arrows ? c.columnWithArrows : c.columnWithout);
}

// With arrows on, extended(72) is read as "8" and takes the player from 7,7 to 6,7; with arrows
// off it stays a two-character key and the player stays put. Down maps to "5". W, A, S, D and H,
// J, K, L follow the same four directions.
INSTANTIATE_TEST_SUITE_P(
    Keys, KeysWithAndWithoutArrows,
    ::testing::Combine(
        ::testing::Values(KeyCase{"ArrowUp", extended(72), "8", 6, 7, extended(72), 7, 7},
                          KeyCase{"ArrowDown", extended(80), "5", 8, 7, extended(80), 7, 7},
                          KeyCase{"ArrowLeft", extended(75), "4", 7, 6, extended(75), 7, 7},
                          KeyCase{"ArrowRight", extended(77), "6", 7, 8, extended(77), 7, 7},
                          KeyCase{"LowerW", "w", "8", 6, 7, "w", 7, 7}, KeyCase{"UpperW", "W", "8", 6, 7, "W", 7, 7},
                          KeyCase{"LowerS", "s", "5", 8, 7, "s", 7, 7}, KeyCase{"UpperA", "A", "4", 7, 6, "A", 7, 7},
                          KeyCase{"LowerD", "d", "6", 7, 8, "d", 7, 7}, KeyCase{"LowerK", "k", "8", 6, 7, "k", 7, 7},
                          KeyCase{"UpperJ", "J", "5", 8, 7, "J", 7, 7}, KeyCase{"LowerH", "h", "4", 7, 6, "h", 7, 7},
                          KeyCase{"UpperL", "L", "6", 7, 8, "L", 7, 7},
                          // The game's own keys are the same either way.
                          KeyCase{"Digit8", "8", "8", 6, 7, "8", 6, 7}, KeyCase{"Digit6", "6", "6", 7, 8, "6", 7, 8},
                          KeyCase{"OtherLetter", "x", "x", 7, 7, "x", 7, 7},
                          KeyCase{"Space", " ", " ", 7, 7, " ", 7, 7},
                          // Home is an extended key that --arrows leaves alone: it stops the player.
                          KeyCase{"Home", extended(71), extended(71), 7, 7, extended(71), 7, 7}),
        ::testing::Bool()),
    [](const auto& param) {
        // Gives names such as ArrowUp_WithArrows. The std::string around the first part is needed,
        // since two plain character pointers cannot be added.
        return std::string(std::get<0>(param.param).name) + (std::get<1>(param.param) ? "_WithArrows" : "_Without");
    });

TEST(Switches, AreEachOneWordOfTheCommandLine) {
    struct Case {
        const char* commandLine;  // as normalised
        bool arrows, daily;
    };
    // A switch counts when spaces or the ends of the line bound it. "/D50--ARROWS" contains the
    // text but has no space before it, and "--DAILY--ARROWS" is one word that is neither switch.
    for (const Case c :
         {Case{"--ARROWS", true, false}, Case{"/D50 --ARROWS", true, false}, Case{"--ARROWS /D50", true, false},
          Case{"", false, false}, Case{"--ARROWSX", false, false}, Case{"X--ARROWS", false, false},
          Case{"/D50--ARROWS", false, false}, Case{"--ARROW", false, false}, Case{"--DAILY", false, true},
          Case{"--ARROWS --DAILY /D50", true, true}, Case{"--DAILY--ARROWS", false, false},
          Case{"--DAILYX", false, false}, Case{"/D--DAILY", false, false}}) {
        EXPECT_EQ(game::hasArrowsSwitch(c.commandLine), c.arrows) << c.commandLine;
        EXPECT_EQ(game::hasDailySwitch(c.commandLine), c.daily) << c.commandLine;
    }
}

class PauseTest : public PlayFixture {
protected:
    // The pause key works with the arrow setting on; the base constructor has already built the
    // game when this body runs.
    PauseTest() { game::setArrowKeys(game, true); }

    std::string pauseRow() const { return screenText(game::kPauseRow, 1, 40); }
};

// Exactly 40 characters, the span pauseRow() reads: five blanks, 31 of text and four blanks. The
// text therefore starts at column 6, where the colour is checked below.
const std::string kNoticeRow = "     Paused - P to go on, Esc to end    ";

TEST_F(PauseTest, HoldsEverythingDropsOtherKeysAndGoesOnAsIfNoKeyHadBeenRead) {
    test.console.typeAt(1, "6");
    test.console.typeAt(2, "P");
    test.console.typeAt(3, "8");  // dropped: the pause is on
    test.console.typeAt(5, "p");
    // Uses poll 1: "6" becomes the held key and the player goes from 7,7 to 7,8. The values saved
    // next describe the game just before the pause.
    runFrame(game);
    const game::GameState before = game.state;
    const auto cursorRow = test.console.screen().cursorRow();
    const auto cursorColumn = test.console.screen().cursorColumn();
    const auto attribute = test.console.screen().attribute();
    const std::string rowBefore = pauseRow();
    test.console.setPollObserver([&](std::uint64_t poll) {
        // The P is taken at poll 2, before the notice is up, so the checks cover polls 3 to 5,
        // while the frame is waiting.
        if (poll < 3 || poll > 5) return;
        EXPECT_EQ(pauseRow(), kNoticeRow) << "poll " << poll;
        EXPECT_EQ(test.console.screen().cell(game::kPauseRow, 6).attribute, 0x0E);
        EXPECT_EQ(game.state.playerCol, before.playerCol) << "poll " << poll;
        EXPECT_EQ(game.state.chasers[1].row, before.chasers[1].row);
        EXPECT_EQ(game.state.force, before.force);
    });

    runFrame(game);  // polls 2 (P) to 5 (p), then the frame goes on

    EXPECT_EQ(test.console.polls(), 5u);
    // Neither the pause keys nor the dropped "8" reach the rules. The held "6" survives and moves
    // the player from column 8 to 9 in this same frame.
    EXPECT_EQ(game.state.keyRead, "");
    EXPECT_EQ(game.state.keyHeld, "6");
    EXPECT_EQ(game.state.playerCol, before.playerCol + 1) << "the held key steers on";
    EXPECT_EQ(pauseRow(), rowBefore) << "the notice is gone";
    // The observer refers to locals of this test body, so it is taken off before they go out of
    // scope.
    test.console.setPollObserver({});
    // The frame's own drawing came after the pause; the pause put back what it had found.
    EXPECT_EQ(cursorRow, before.playerRow + 5);
    // Board column 8 is shown at screen column 21, so 8 + 14 = 22 is the place right after the
    // player's glyph.
    EXPECT_EQ(cursorColumn, before.playerCol + 14);
    EXPECT_EQ(attribute, 0x01);
}

TEST_F(PauseTest, EscapeWhilePausedEndsTheProgramAfterTheFrame) {
    test.console.typeAt(1, "p");
    test.console.typeAt(3, kEscapeKey);

    game::runFrameLoop(game);

    EXPECT_EQ(game.phase, Phase::Exit);
    // Poll 1 pauses, poll 2 finds nothing and poll 3 takes Escape. A count of three shows that no
    // further frame polled before the loop returned.
    EXPECT_EQ(test.console.polls(), 3u);
}

// Uses PlayFixture itself, because PauseTest would turn the arrow setting on. "6" moves the player
// to column 8; "P" then replaces it as the held key and steers nowhere, so the player stays there.
TEST_F(PlayFixture, WithoutTheSwitchPIsAKeyLikeAnyOther) {
    test.console.typeAt(1, "6");
    test.console.typeAt(2, "P");
    runFrame(game);
    runFrame(game);
    EXPECT_EQ(test.console.polls(), 2u);
    EXPECT_EQ(game.state.keyHeld, "P");
    EXPECT_EQ(game.state.playerCol, 8);
}

}  // namespace
}  // namespace tavlik::testing
