/*
 * Places a chaser, the player and walls on the board, then checks where the chaser goes, which
 * heading it keeps and what the screen shows. The tests build up from a single step in a given
 * direction, through one chaser's turn, to a round of all chasers. A turn depends on random draws,
 * so the tests first put the generator into a state whose next draws are known. A first draw in
 * the lowest quarter renews the heading with a second draw; any other keeps it. Comparing the
 * generator's state afterwards shows how many draws the turn took.
 */
#include "game/chasers.h"
#include "game/screen_layout.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "game/play_fixture.h"

namespace tavlik::testing {
namespace {

using game::BoardCell;
using game::Direction;

class ChaserTest : public PlayFixture {
protected:
    // Chasers are counted from 1, as in the fixture, which fills entries 1 to 4.
    game::Chaser& chaser1() { return game.state.chasers[1]; }
    void expectChaserAt(const game::Chaser& chaser, BoardCell cell) {
        EXPECT_EQ(chaser.row, cell.row);
        EXPECT_EQ(chaser.col, cell.column);
    }
};

struct StepCase {
    const char* name;
    BoardCell player;
    Direction direction;
    // Puts walls on all four sides of 7,7, so the case need not work out which cell lies in its
    // direction.
    bool wallAhead;
    BoardCell expected;
};

class StepRule : public ChaserTest, public ::testing::WithParamInterface<StepCase> {};

// A step is taken when the player lies strictly further on along the step's own axis; the other
// axis does not count. With the player on 3,3 a step left goes to 7,6 although the rows differ,
// while a player in the same row gives a step up nothing to gain.
TEST_P(StepRule, StepsOnlyTowardThePlayerAndNeverIntoAWall) {
    const StepCase& step = GetParam();
    placeChaser(1, 7, 7);
    placePlayer(step.player.row, step.player.column);
    if (step.wallAhead) {
        for (const BoardCell ahead : {BoardCell{6, 7}, BoardCell{8, 7}, BoardCell{7, 6}, BoardCell{7, 8}}) {
            setWall(ahead.row, ahead.column);
        }
    }

    game::stepChaser(game, chaser1(), step.direction);

    expectChaserAt(chaser1(), step.expected);
}

// The last four cases put the player on the chaser's own cell: neither axis has a distance to
// close, so no direction moves it.
INSTANTIATE_TEST_SUITE_P(Directions, StepRule,
                         ::testing::Values(StepCase{"UpTowardPlayer", {3, 7}, Direction::Up, false, {6, 7}},
                                           StepCase{"UpPlayerInSameRow", {7, 3}, Direction::Up, false, {7, 7}},
                                           StepCase{"UpPlayerBelow", {10, 7}, Direction::Up, false, {7, 7}},
                                           StepCase{"DownTowardPlayer", {10, 7}, Direction::Down, false, {8, 7}},
                                           StepCase{"LeftTowardPlayer", {7, 3}, Direction::Left, false, {7, 6}},
                                           StepCase{"LeftPlayerDiagonal", {3, 3}, Direction::Left, false, {7, 6}},
                                           StepCase{"RightTowardPlayer", {7, 10}, Direction::Right, false, {7, 8}},
                                           StepCase{
                                               "RightPlayerInSameColumn", {10, 7}, Direction::Right, false, {7, 7}},
                                           StepCase{"UpIntoWall", {3, 7}, Direction::Up, true, {7, 7}},
                                           StepCase{"RightIntoWall", {7, 10}, Direction::Right, true, {7, 7}},
                                           StepCase{"OnPlayersCellUp", {7, 7}, Direction::Up, false, {7, 7}},
                                           StepCase{"OnPlayersCellDown", {7, 7}, Direction::Down, false, {7, 7}},
                                           StepCase{"OnPlayersCellLeft", {7, 7}, Direction::Left, false, {7, 7}},
                                           StepCase{"OnPlayersCellRight", {7, 7}, Direction::Right, false, {7, 7}}),
                         CaseName{});

struct KeepCase {
    const char* name;
    // In a keep frame 0 means up, 1 down, 2 left and 3 right. A renewal frame reads the same
    // numbers differently, as RenewalCase shows.
    int heading;
    BoardCell player;
    BoardCell expected;
};

class KeepFrame : public ChaserTest, public ::testing::WithParamInterface<KeepCase> {};

TEST_P(KeepFrame, TriesTheStoredHeadingsStep) {
    const KeepCase& keep = GetParam();
    placeChaser(1, 7, 7);
    chaser1().heading = static_cast<std::int16_t>(keep.heading);
    placePlayer(keep.player.row, keep.player.column);
    // The first draw's quarter must be 1, 2 or 3, that is a draw of 0.25 or more, for the heading
    // to be kept.
    const std::uint32_t start = stateGivingQuarters(isNonZero);
    test.random.setState(start);

    game::takeChaserTurn(game, chaser1());

    expectChaserAt(chaser1(), keep.expected);
    EXPECT_EQ(chaser1().heading, keep.heading);
    // The helper replays one draw from the same start, so a second draw inside the turn would
    // leave a different state and fail here.
    EXPECT_EQ(test.random.state(), stateAfterDraws(start, 1));  // one draw only
}

INSTANTIATE_TEST_SUITE_P(Headings, KeepFrame,
                         ::testing::Values(KeepCase{"Heading0Up", 0, {3, 7}, {6, 7}},
                                           KeepCase{"Heading1Down", 1, {10, 7}, {8, 7}},
                                           KeepCase{"Heading2Left", 2, {7, 3}, {7, 6}},
                                           KeepCase{"Heading3Right", 3, {7, 10}, {7, 8}}),
                         CaseName{});

struct RenewalCase {
    const char* name;
    // The quarter of the second draw, stored as the heading. For the step in the same frame 0
    // means no step, 1 up, 2 down and 3 left: one place later than in a keep frame, and with no
    // step right.
    int newHeading;
    BoardCell player;
    std::optional<BoardCell> wall;
    BoardCell expected;
};

class RenewalFrame : public ChaserTest, public ::testing::WithParamInterface<RenewalCase> {};

TEST_P(RenewalFrame, StoresTheNewHeadingThenTakesItsRenewalStep) {
    const RenewalCase& renewal = GetParam();
    placeChaser(1, 7, 7);
    // The old heading would step toward the player in a keep frame.
    chaser1().heading = 0;
    placePlayer(renewal.player.row, renewal.player.column);
    if (renewal.wall) setWall(renewal.wall->row, renewal.wall->column);
    // The first draw must fall below 0.25 to start a renewal; the second picks the heading. For
    // newHeading 2 it lies from 0.5 up to, but not including, 0.75.
    const std::uint32_t start = stateGivingQuarters(isZero, equals(renewal.newHeading));
    test.random.setState(start);

    game::takeChaserTurn(game, chaser1());

    EXPECT_EQ(chaser1().heading, renewal.newHeading);
    expectChaserAt(chaser1(), renewal.expected);
    EXPECT_EQ(test.random.state(), stateAfterDraws(start, 2));  // two draws
}

// In the blocked case the wall on 7,6 stops the step, yet heading 3 is still stored: the renewal
// does not depend on the chaser being able to move.
INSTANTIATE_TEST_SUITE_P(Headings, RenewalFrame,
                         ::testing::Values(RenewalCase{"To0NoStep", 0, {3, 7}, std::nullopt, {7, 7}},
                                           RenewalCase{"To1Up", 1, {3, 7}, std::nullopt, {6, 7}},
                                           RenewalCase{"To2Down", 2, {10, 7}, std::nullopt, {8, 7}},
                                           RenewalCase{"To3Left", 3, {7, 3}, std::nullopt, {7, 6}},
                                           RenewalCase{"To3LeftBlocked", 3, {7, 3}, BoardCell{7, 6}, {7, 7}}),
                         CaseName{});

TEST_F(ChaserTest, RenewedHeadingIsKeptInTheFollowingFrames) {
    placeChaser(1, 7, 7);
    // Below and to the left of the chaser, so both the step down and the later step left bring it
    // nearer and neither is refused.
    placePlayer(10, 4);
    // Three draws for two turns: two for the renewal, one for the keep frame after it. The same
    // stored 2 means down in the first turn and left in the second.
    test.random.setState(stateGivingQuarters(isZero, equals(2), isNonZero));

    game::takeChaserTurn(game, chaser1());  // renewal to 2: a step down
    expectChaserAt(chaser1(), {8, 7});
    game::takeChaserTurn(game, chaser1());  // keep 2: a step left
    expectChaserAt(chaser1(), {8, 6});
}

// The parameter is the character code on the board under the chaser: a dot, or a blank where the
// dot has been eaten.
class ErasePrintsTheBoard : public ChaserTest, public ::testing::WithParamInterface<int> {};

TEST_P(ErasePrintsTheBoard, WhenTheChaserMovesOn) {
    const int underChaser = GetParam();
    game.state.board.at(4, 7) = glyph(underChaser);
    placeChaser(1, 4, 7);
    chaser1().heading = 1;
    placePlayer(10, 7);
    // placeChaser changes the state but not the screen, so the letter is printed by hand;
    // otherwise there would be nothing for the move to erase.
    test.console.moveCursor(game::screenRow(4), game::screenColumn(7));
    test.console.printText("W");
    test.random.setState(stateGivingQuarters(isNonZero));

    game::takeChaserTurn(game, chaser1());

    // The cell left behind is printed again from the board, in the dot colour even when it is
    // blank. The extra parentheses keep the comma inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(shownAt(4, 7), (console::Cell{static_cast<std::uint8_t>(underChaser), 0x04}));
    EXPECT_EQ(shownAt(5, 7), (console::Cell{'W', 0x0A}));
    EXPECT_EQ(currentAttribute(), 0x01);
    EXPECT_EQ(game.state.board.at(4, 7), glyph(underChaser));  // chasers eat nothing
}

INSTANTIATE_TEST_SUITE_P(Cells, ErasePrintsTheBoard, ::testing::Values(kFixtureDotGlyph, ' '));

TEST_F(ChaserTest, ALaterChaserOnTheSameCellWipesTheEarlierOnesLetter) {
    placeChaser(1, 4, 7);
    placeChaser(2, 4, 7);
    game.state.chasers[1].heading = 0;  // points away from the player: stays
    game.state.chasers[2].heading = 1;  // steps down toward the player
    placePlayer(10, 7);
    // Fixes one keeping draw each for chasers 1 and 2. Chasers 3 and 4 need no chosen draws, since
    // the fixture's walls hold them whatever they draw.
    test.random.setState(stateGivingQuarters(isNonZero, isNonZero));

    game::moveChasers(game);

    expectChaserAt(game.state.chasers[1], {4, 7});
    expectChaserAt(game.state.chasers[2], {5, 7});
    // Chaser 1 still stands on this cell, but chaser 2 moves after it and prints the board's dot
    // over the shared cell, so the letter is gone from the screen while the position in the state
    // is unchanged.
    EXPECT_EQ(shownAt(4, 7), (console::Cell{kFixtureDotGlyph, 0x04}));
    EXPECT_EQ(shownAt(5, 7), (console::Cell{'X', 0x0A}));
}

}  // namespace
}  // namespace tavlik::testing
