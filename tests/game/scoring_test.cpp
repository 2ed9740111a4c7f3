/*
 * Checks what eating a dot does to score, Board, screen, sound and phase, and how the stage is
 * cleared after the last one. Eating the final dot just moves the phase to StageClear; the
 * blanking belongs to clearStage, which passes on to LevelSetup. The stage-clear tests call that
 * function directly on a screen and state prepared by hand.
 */
#include "game/scoring.h"
#include "game/screen_layout.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "game/play_fixture.h"

namespace tavlik::testing {
namespace {

using game::Phase;

const std::string kEatBlip = "music MB T255 L64 MS O2 gbf>gab";
const std::string kRolloverRun = "music l32 t255 mb ml o4 cdefgab>cdefgab>cdefgab";
constexpr std::uint8_t kBannerAttribute = 128 + 15;  // playerColour 15, blinking

class ScoringTest : public PlayFixture {
protected:
    // The player has stepped onto (row, column) and its "@" is on screen there.
    void eatAt(int row, int column) {
        // eatDot takes no position, so the player has to be placed in the state first. The "@" is
        // printed here so that a test can see whether eating leaves it on screen.
        placePlayer(row, column);
        test.console.moveCursor(game::screenRow(row), game::screenColumn(column));
        test.console.printText("@");
        game::eatDot(game);
    }
    std::string banner() const { return screenText(4, 15, 11); }
};

TEST_F(ScoringTest, ScoreRollsOverPast9999WithTheBanner) {
    game.state.score = 9993;
    struct Expected {
        int score;
        std::int16_t rolledOver;
        std::string shown;
        std::vector<std::string> sounds;
    };
    // A dot is worth 3. 9996 + 3 = 9999 still fits and sets no flag; 9999 + 3 = 10002 goes past
    // the limit and comes out as 3, with the second sound after the blip.
    const std::vector<Expected> steps{
        {9996, game::kFalse, "9996", {kEatBlip}},
        {9999, game::kFalse, "9999", {kEatBlip}},
        {3, game::kTrue, "   3", {kEatBlip, kRolloverRun}},
    };
    for (std::size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(i);
        // Emptied on every pass, so that a step is compared with its own sounds alone.
        test.tones.calls.clear();
        const int column = 7 + static_cast<int>(i);
        eatAt(7, column);
        EXPECT_EQ(game.state.score, steps[i].score);
        EXPECT_EQ(game.state.rolledOver, steps[i].rolledOver);
        EXPECT_EQ(screenText(2, 22, 4), steps[i].shown);
        EXPECT_EQ(test.console.screen().cell(2, 22).attribute, 0x07);
        EXPECT_EQ(test.tones.calls, steps[i].sounds);
        EXPECT_EQ(game.state.dotsEaten, static_cast<int>(i) + 1);
        // The cell is blanked on the Board only; the "@" still covers it on screen.
        EXPECT_EQ(game.state.board.at(7, column), " ");
        EXPECT_EQ(shownAt(7, column).code, '@');
    }
    EXPECT_EQ(banner(), "Rollover!!!");
    EXPECT_EQ(test.console.screen().cell(4, 15).attribute, kBannerAttribute);
}

// A flag that is already set must not suppress the banner or the run.
TEST_F(ScoringTest, ASecondRolloverShowsTheBannerAndPlaysTheRunAgain) {
    game.state.score = 9999;
    game.state.rolledOver = game::kTrue;

    eatAt(7, 7);

    EXPECT_EQ(game.state.score, 3);
    EXPECT_EQ(game.state.rolledOver, game::kTrue);
    EXPECT_EQ(banner(), "Rollover!!!");
    EXPECT_EQ(test.tones.calls, (std::vector<std::string>{kEatBlip, kRolloverRun}));
}

struct CompletionCase {
    const char* name;
    int score;
    int dotsEatenBefore;
    int dotsTotal;
    Phase expectedPhase;
    std::string expectedBanner;
    std::string expectedShown;
};

class CompletionTest : public ScoringTest, public ::testing::WithParamInterface<CompletionCase> {};

// The dot being eaten counts before the comparison: 76 + 1 reaches 77 and ends the stage, while 0
// + 1 falls short of 2. A rollover on the last dot does both, leaving the banner up as the phase
// changes.
TEST_P(CompletionTest, TheLastDotHandsOverToTheStageClear) {
    const CompletionCase& completion = GetParam();
    game.state.score = static_cast<std::int16_t>(completion.score);
    game.state.dotsEaten = static_cast<std::int16_t>(completion.dotsEatenBefore);
    game.state.dotsTotal = static_cast<std::int16_t>(completion.dotsTotal);

    eatAt(7, 7);

    EXPECT_EQ(game.phase, completion.expectedPhase);
    EXPECT_EQ(screenText(2, 22, 4), completion.expectedShown);
    EXPECT_EQ(banner(), completion.expectedBanner);
}

INSTANTIATE_TEST_SUITE_P(
    Dots, CompletionTest,
    ::testing::Values(CompletionCase{"MoreToGo", 0, 0, 2, Phase::Playing, std::string(11, ' '), "   3"},
                      CompletionCase{"LastDot", 120, 76, 77, Phase::StageClear, std::string(11, ' '), " 123"},
                      CompletionCase{"LastDotRollsOver", 9999, 76, 77, Phase::StageClear, "Rollover!!!", "   3"}),
    CaseName{});

struct StageClearCase {
    const char* name;
    std::int32_t delayCount;
};

class StageClearTest : public ScoringTest, public ::testing::WithParamInterface<StageClearCase> {
protected:
    void fillAround(int fromRow, int toRow, int fromColumn, int toColumn) {
        // Colour 12 differs from the 0x07 expected later, so the attribute check shows that the
        // blanks were written in the text colour.
        test.console.setColour(12, 0);
        for (int row = fromRow; row <= toRow; ++row) {
            test.console.moveCursor(row, fromColumn);
            test.console.printText(std::string(static_cast<std::size_t>(toColumn - fromColumn + 1), 'x'));
        }
    }
};

TEST_P(StageClearTest, BlanksTheMazeAndNameKeepsTheHudAndForgetsTheKeys) {
    game.state.delayCount = GetParam().delayCount;
    game.state.score = 42;
    game.state.force = 5;
    game.state.rolledOver = game::kTrue;
    game.state.keyRead = console::keys::kRight;
    game.state.keyHeld = console::keys::kRight;
    game.state.dotsEaten = 77;
    // Reaches one row and two columns beyond the area to be blanked, rows 6 to 20 and columns 14
    // to 26, so clearing too much shows up as a missing "x".
    fillAround(5, 21, 12, 28);
    test.console.moveCursor(2, 15);
    test.console.printText("Score");
    test.console.moveCursor(4, 15);
    test.console.printText("Rollover!!!");
    test.console.setColour(7, 0);  // textColour, as the eat step leaves it

    game::clearStage(game);

    for (int row = 6; row <= 20; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(screenText(row, 12, 17), "xx" + std::string(13, ' ') + "xx");
        EXPECT_EQ(test.console.screen().cell(row, 14).attribute, 0x07);
    }
    EXPECT_EQ(screenText(5, 12, 17), std::string(17, 'x'));
    EXPECT_EQ(screenText(21, 12, 17), std::string(17, 'x'));
    EXPECT_EQ(screenText(2, 15, 5), "Score");
    EXPECT_EQ(banner(), "Rollover!!!");

    // Five pauses, with the count handed over unaltered: the case of -3 expects five entries of
    // -3, neither clamped to zero nor skipped.
    EXPECT_EQ(pauses, std::vector<std::int64_t>(5, GetParam().delayCount));
    EXPECT_EQ(test.tones.calls, (std::vector<std::string>{"music Mb T85 ML L32 O3 CDEABCDEDEFCBAEDCEFG"}));
    EXPECT_EQ(game.state.keyRead, "");
    EXPECT_EQ(game.state.keyHeld, "");
    EXPECT_EQ(game.state.dotsEaten, 0);
    EXPECT_EQ(game.state.score, 42);
    EXPECT_EQ(game.state.force, 5);
    // The flag outlives the stage, which is what makes the dots of the next maze blink;
    // `dotsEaten` restarts at 0 because it is compared with that maze's own total.
    EXPECT_EQ(game.state.rolledOver, game::kTrue);
    EXPECT_EQ(game.phase, Phase::LevelSetup);
}

INSTANTIATE_TEST_SUITE_P(Delays, StageClearTest,
                         ::testing::Values(StageClearCase{"Default", 100000}, StageClearCase{"Zero", 0},
                                           StageClearCase{"Negative", -3}),
                         CaseName{});

}  // namespace
}  // namespace tavlik::testing
