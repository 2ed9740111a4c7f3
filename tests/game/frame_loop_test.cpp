/*
 * These tests fix the order of events inside one frame and the ways a game ends. A frame polls one
 * key, erases the player if the key held is a direction, steps, settles captures, eats the dot and
 * lets the chasers move; a lost game or a cleared stage cuts it short. Later effects that are
 * absent show where a frame stopped: an unchanged random state means that no chaser took a turn,
 * and a missing '@' that the player was not redrawn. Keys are scripted by poll number, which is
 * also the frame number here.
 */
#include "game/frame_loop.h"
#include "game/screen_layout.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "game/play_fixture.h"

namespace tavlik::testing {
namespace {

using game::Phase;
using game::runFrame;
using game::runFrameLoop;

const std::string kEscapeKey = console::keys::kEscape.text();
// The length 2 is needed because the text starts with a NUL, which would otherwise give an empty
// string.
const std::string kUpArrow("\0H", 2);

class FrameLoopTest : public PlayFixture {};

// The player goes from column 7 to 8 and 9 and then stands against the wall on column 10. The two
// cells entered give two dots, and standing on column 9 afterwards adds none.
TEST_F(FrameLoopTest, HeldKeyMovesOneCellPerFrameUntilAWallAndTheEatenCellsShowBlank) {
    setWall(7, 10);
    test.console.typeAt(1, "6");
    test.console.typeAt(3, "6");  // the held key read again changes nothing
    for (const int expectedColumn : {8, 9, 9, 9}) {
        runFrame(game);
        EXPECT_EQ(game.state.playerRow, 7);
        EXPECT_EQ(game.state.playerCol, expectedColumn);
    }
    EXPECT_EQ(test.console.polls(), 4u);
    EXPECT_EQ(game.state.dotsEaten, 2);
    // The start cell was left before its dot test, so its dot stays, shown in dotColour.
    EXPECT_EQ(shownAt(7, 7), (console::Cell{kFixtureDotGlyph, 0x04}));
    EXPECT_EQ(shownAt(7, 8), (console::Cell{' ', 0x01}));
    EXPECT_EQ(shownAt(7, 9), (console::Cell{'@', 0x0F}));
    EXPECT_EQ(currentAttribute(), 0x01);
}

// The key read at poll 3 replaces the held "6". Poll 4 reads nothing, and the player still stands
// because "x" is now the held key.
TEST_F(FrameLoopTest, AnyOtherKeyStopsThePlayerWhichIsRedrawnInPlace) {
    test.console.typeAt(1, "6");
    test.console.typeAt(3, "x");
    for (const int expectedColumn : {8, 9, 9, 9}) {
        runFrame(game);
        EXPECT_EQ(game.state.playerCol, expectedColumn);
    }
    EXPECT_EQ(game.state.keyHeld, "x");
    EXPECT_EQ(shownAt(7, 9), (console::Cell{'@', 0x0F}));
}

// A capture that ends the game stops the frame before the redraw, so what the player's cell
// shows tells whether the frame erased it.
struct EraseCase {
    const char* name;
    std::string key;
    bool erased;
};

class EraseOnlyForDirectionKeys : public PlayFixture, public ::testing::WithParamInterface<EraseCase> {};

// The wall keeps the player on the chaser's cell, so with a force of 1 the capture ends the game
// in this very frame, whichever key was typed.
TEST_P(EraseOnlyForDirectionKeys, EvenWhenTheStepIsBlocked) {
    setWall(7, 8);
    placeChaser(1, 7, 7);
    game.state.force = 1;
    // An '@' is drawn by hand in bright white, so that an erased cell can be told from one left
    // alone.
    test.console.moveCursor(game::screenRow(7), game::screenColumn(7));
    test.console.setColour(15, 0);
    test.console.printText("@");
    // Colour 1 is made current again because the erase uses it for this dot glyph: an erased cell
    // shows 0x01, an untouched one 0x0F.
    test.console.setColour(1, 0);
    test.console.typeAt(1, GetParam().key);

    runFrame(game);

    ASSERT_EQ(game.phase, Phase::GameOver);
    EXPECT_EQ(game.state.playerCol, 7);
    const console::Cell expected = GetParam().erased ? console::Cell{kFixtureDotGlyph, 0x01} : console::Cell{'@', 0x0F};
    EXPECT_EQ(shownAt(7, 7), expected);
}

INSTANTIATE_TEST_SUITE_P(Keys, EraseOnlyForDirectionKeys,
                         ::testing::Values(EraseCase{"Letter", "a", false}, EraseCase{"Space", " ", false},
                                           EraseCase{"ExtendedKey", kUpArrow, false},
                                           EraseCase{"BlockedRight", "6", true}),
                         CaseName{});

struct EraseColourCase {
    const char* name;
    int underPlayer;
    int currentColour;
    std::uint8_t expectedAttribute;
};

class EraseColour : public PlayFixture, public ::testing::WithParamInterface<EraseColourCase> {};

// Leaving 7,7 prints the board's glyph back in a colour chosen by that glyph: 177, 219 and 254 get
// colour 4, the wall glyph 178 gets colour 1, and the others keep the current colour. The starting
// colours differ from the forced ones, so a missing colour change would show. The bullet, for
// example, starts with 12 and must come out as 0x0C.
TEST_P(EraseColour, FollowsTheGlyphUnderThePlayer) {
    game.state.board.at(7, 7) = glyph(GetParam().underPlayer);
    test.console.setColour(GetParam().currentColour, 0);
    test.console.typeAt(1, "6");

    runFrame(game);

    ASSERT_EQ(game.state.playerCol, 8);
    EXPECT_EQ(shownAt(7, 7),
              (console::Cell{static_cast<std::uint8_t>(GetParam().underPlayer), GetParam().expectedAttribute}));
}

INSTANTIATE_TEST_SUITE_P(Glyphs, EraseColour,
                         ::testing::Values(EraseColourCase{"MediumShade", 177, 1, 0x04},
                                           EraseColourCase{"FullBlock", 219, 1, 0x04},
                                           EraseColourCase{"SmallSquare", 254, 1, 0x04},
                                           EraseColourCase{"Wall", 178, 4, 0x01},
                                           EraseColourCase{"BulletKeepsCurrent", 249, 12, 0x0C},
                                           EraseColourCase{"BlankKeepsCurrent", 32, 12, 0x0C}),
                         CaseName{});

struct WrapCase {
    const char* name;
    int startRow, startColumn;
    std::string key;
    int landingRow, landingColumn;
    bool landingIsWall;
};

class WrapThroughTheBorder : public PlayFixture, public ::testing::WithParamInterface<WrapCase> {};

// Rows and columns run from 1 to 13, so a step up from row 1 lands on row 13. The wrap does not
// look for a wall: in the last case the player goes from column 13 onto a wall on column 1 and is
// drawn there.
TEST_P(WrapThroughTheBorder, LandsOnTheOppositeEdge) {
    const WrapCase& wrap = GetParam();
    placePlayer(wrap.startRow, wrap.startColumn);
    if (wrap.landingIsWall) setWall(wrap.landingRow, wrap.landingColumn);
    test.console.typeAt(1, wrap.key);

    runFrame(game);

    EXPECT_EQ(game.state.playerRow, wrap.landingRow);
    EXPECT_EQ(game.state.playerCol, wrap.landingColumn);
    EXPECT_EQ(shownAt(wrap.landingRow, wrap.landingColumn), (console::Cell{'@', 0x0F}));
}

INSTANTIATE_TEST_SUITE_P(Edges, WrapThroughTheBorder,
                         ::testing::Values(WrapCase{"UpFromRow1", 1, 7, "8", 13, 7, false},
                                           WrapCase{"DownFromRow13", 13, 7, "5", 1, 7, false},
                                           WrapCase{"LeftFromColumn1", 7, 1, "4", 7, 13, false},
                                           WrapCase{"RightFromColumn13OntoAWall", 7, 13, "6", 7, 1, true}),
                         CaseName{});

struct FirstFrameCase {
    const char* name;
    std::string key;
    bool wallAhead;
    bool centreDotEaten;
};

class FirstFrameOnTheCentreDot : public PlayFixture, public ::testing::WithParamInterface<FirstFrameCase> {};

// One dot is eaten in each case, but not the same one. A player who steps away eats the dot on 7,8
// and leaves the centre one; a player who stays eats the dot underfoot. The count therefore cannot
// tell the cases apart, and the board and the screen have to.
TEST_P(FirstFrameOnTheCentreDot, IsEatenUnlessThePlayerStepsAway) {
    if (GetParam().wallAhead) setWall(7, 8);
    test.console.typeAt(1, GetParam().key);

    runFrame(game);

    EXPECT_EQ(game.state.dotsEaten, 1);
    EXPECT_EQ(screenText(2, 22, 4), "   3");
    if (GetParam().centreDotEaten) {
        EXPECT_EQ(game.state.board.at(7, 7), " ");
        EXPECT_EQ(shownAt(7, 7), (console::Cell{'@', 0x0F}));
    } else {
        EXPECT_EQ(game.state.board.at(7, 7), glyph(kFixtureDotGlyph));
        EXPECT_EQ(shownAt(7, 7), (console::Cell{kFixtureDotGlyph, 0x04}));
    }
}

INSTANTIATE_TEST_SUITE_P(Keys, FirstFrameOnTheCentreDot,
                         ::testing::Values(FirstFrameCase{"NoKey", "", false, true},
                                           FirstFrameCase{"OtherKey", "q", false, true},
                                           FirstFrameCase{"BlockedDirection", "6", true, true},
                                           FirstFrameCase{"OpenDirection", "6", false, false}),
                         CaseName{});

struct CaptureCase {
    const char* name;
    int force;
    int expectedForce;
    std::size_t expectedSweeps;
    Phase expectedPhase;
};

class CapturesOnTheStepTarget : public PlayFixture, public ::testing::WithParamInterface<CaptureCase> {};

// Both chasers wait on 7,8, where the player steps. A force of 3 drops to 1 and play goes on,
// while a force of 2 reaches 0 at the second capture. With a force of 1 the first capture ends the
// game, so the second chaser is not counted and the force never goes below 0.
TEST_P(CapturesOnTheStepTarget, CountOncePerChaserUntilForceRunsOut) {
    const CaptureCase& capture = GetParam();
    game.state.force = static_cast<std::int16_t>(capture.force);
    placeChaser(2, 7, 8);
    placeChaser(3, 7, 8);
    test.console.typeAt(1, "6");
    // Chasers draw from this generator when they move, so comparing its state later tells whether
    // they had their turn.
    const std::uint32_t randomBefore = test.random.state();

    runFrame(game);

    EXPECT_EQ(game.state.force, capture.expectedForce);
    // Each sweep makes five tone calls, and the dot's music adds one more if play goes on: 11
    // calls for a force of 3, 10 for 2 and 5 for 1.
    EXPECT_EQ(test.tones.calls.size(), 5 * capture.expectedSweeps + (capture.expectedPhase == Phase::Playing));
    EXPECT_EQ(screenText(3, 22, 4), "   " + std::to_string(capture.expectedForce));
    EXPECT_EQ(game.phase, capture.expectedPhase);
    if (capture.expectedPhase == Phase::GameOver) {
        // Ended at once: no dot eaten, no chaser moved, the player not drawn again.
        EXPECT_EQ(game.state.board.at(7, 8), glyph(kFixtureDotGlyph));
        EXPECT_EQ(test.random.state(), randomBefore);
        EXPECT_NE(shownAt(7, 8).code, '@');
    } else {
        // The capture came first, then the dot on the same cell was eaten.
        EXPECT_EQ(test.tones.calls.back(), "music MB T255 L64 MS O2 gbf>gab");
        EXPECT_NE(test.random.state(), randomBefore);
        EXPECT_EQ(shownAt(7, 8), (console::Cell{'@', 0x0F}));
    }
}

INSTANTIATE_TEST_SUITE_P(TwoChasers, CapturesOnTheStepTarget,
                         ::testing::Values(CaptureCase{"ForceToSpare", 3, 1, 2, Phase::Playing},
                                           CaptureCase{"SecondTakesTheLast", 2, 0, 2, Phase::GameOver},
                                           CaptureCase{"FirstTakesTheLast", 1, 0, 1, Phase::GameOver}),
                         CaseName{});

// A chaser on the player's own cell has no side to step toward and stays, so it catches the player
// again in each frame and the starting force of 3 is gone after three.
TEST_F(FrameLoopTest, AChaserOnAStandingPlayersCellCatchesItEveryFrame) {
    placeChaser(1, 7, 7);
    for (const int expectedForce : {2, 1, 0}) {
        ASSERT_EQ(game.phase, Phase::Playing);
        runFrame(game);
        EXPECT_EQ(game.state.force, expectedForce);
        EXPECT_EQ(game.state.chasers[1].row, 7);
        EXPECT_EQ(game.state.chasers[1].col, 7);
    }
    EXPECT_EQ(game.phase, Phase::GameOver);
}

// With a total of one dot, the dot on 7,8 clears the stage. The unchanged random state and the
// missing '@' show that the frame stopped there.
TEST_F(FrameLoopTest, TheLastDotEndsTheFrameBeforeTheChasersMove) {
    game.state.dotsTotal = 1;
    test.console.typeAt(1, "6");
    const std::uint32_t randomBefore = test.random.state();

    runFrame(game);

    EXPECT_EQ(game.phase, Phase::StageClear);
    EXPECT_EQ(test.random.state(), randomBefore);
    EXPECT_EQ(shownAt(2, 2).code, ' ');  // chaser 1 was never drawn
    EXPECT_NE(shownAt(7, 8).code, '@');
}

struct PauseCase {
    const char* name;
    std::int32_t delayCount;
    // Wider than the delay count, because adding one to the largest 32-bit value gives 2^31, which
    // no longer fits.
    std::int64_t expectedSteps;
};

class FramePause : public PlayFixture, public ::testing::WithParamInterface<PauseCase> {};

// An empty pause is still asked for, because the clock presents the screen there.
TEST_P(FramePause, IsDelayCountPlusOneSteps) {
    game.state.delayCount = GetParam().delayCount;
    runFrame(game);
    // Comparing the whole list also checks that the frame asked for one pause and not several. A
    // negative count is passed on as it is: -5 gives -4.
    EXPECT_EQ(pauses, std::vector<std::int64_t>{GetParam().expectedSteps});
}

INSTANTIATE_TEST_SUITE_P(
    Delays, FramePause,
    ::testing::Values(PauseCase{"Zero", 0, 1}, PauseCase{"Negative", -5, -4}, PauseCase{"Default", 100000, 100001},
                      PauseCase{"Largest", std::numeric_limits<std::int32_t>::max(), std::int64_t{1} << 31}),
    CaseName{});

// The player reaches column 8 and then 9, and Escape at poll 3 stops it there. The rest of that
// frame still runs, and the loop ends without a fourth poll.
TEST_F(FrameLoopTest, EscapeStopsThePlayerAndEndsTheProgramAfterItsFrame) {
    test.console.typeAt(1, "6");
    test.console.typeAt(3, kEscapeKey);
    std::uint32_t randomBeforeEscapeFrame = 0;
    // The state is taken at the third poll, before that frame's chasers move, so a difference
    // afterwards can be put down to their turn.
    test.console.setPollObserver([&](std::uint64_t poll) {
        if (poll == 3) randomBeforeEscapeFrame = test.random.state();
    });

    runFrameLoop(game);

    EXPECT_EQ(game.phase, Phase::Exit);
    EXPECT_EQ(test.console.polls(), 3u);
    EXPECT_EQ(game.state.playerCol, 9);
    EXPECT_NE(test.random.state(), randomBeforeEscapeFrame);  // its chasers still moved
    // The player and the count on row 2 are both gone from the screen once the loop has ended
    // through Escape.
    EXPECT_EQ(shownAt(7, 9).code, ' ');
    EXPECT_EQ(screenText(2, 22, 4), "    ");
}

// Escape and the last capture fall in the same frame, and the lost game takes precedence over the
// exit. The force shown on row 3 is still on the screen when the loop returns.
TEST_F(FrameLoopTest, EscapeFrameWhoseCaptureTakesTheLastForceLeadsToGameOver) {
    game.state.force = 1;
    placeChaser(1, 7, 7);
    test.console.typeAt(1, kEscapeKey);

    runFrameLoop(game);

    EXPECT_EQ(game.phase, Phase::GameOver);
    EXPECT_EQ(screenText(3, 22, 4), "   0");
}

}  // namespace
}  // namespace tavlik::testing
