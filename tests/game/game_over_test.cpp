/*
 * Exercises what follows a capture: the loss of a force point, the colour-cycling GOTCHA screen
 * and the question that leads to a new game or the exit. Keys are scripted against the number of
 * the keyboard poll that receives them, and that count runs on across calls within a test.
 * Observers on polls and on the simulated clock inspect the screen while the function under test
 * is still running.
 */
#include "game/capture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "game/play_fixture.h"

namespace tavlik::testing {
namespace {

using game::Phase;

// Expected once for a poll of the question that brings no answer; an accepted Y or N adds none.
const std::string kTick = "music mbmso6l64f#p2";

class GameOverTest : public PlayFixture {
protected:
    std::string gotcha() const { return screenText(4, 15, 11); }
};

// `force` is the value before the capture, `shown` the four-place field after it: 3 becomes "   2"
// and play goes on, 1 becomes "   0" and the game is over.
struct CatchCase {
    const char* name;
    int force;
    std::string shown;
    Phase expectedPhase;
};

class CatchPlayer : public GameOverTest, public ::testing::WithParamInterface<CatchCase> {};

TEST_P(CatchPlayer, SweepsTakesOneForcePointAndShowsIt) {
    game.state.force = static_cast<std::int16_t>(GetParam().force);

    game::catchPlayer(game);

    EXPECT_EQ(game.state.force, GetParam().force - 1);
    EXPECT_EQ(screenText(3, 22, 4), GetParam().shown);
    EXPECT_EQ(test.console.screen().cell(3, 25).attribute, 0x07);
    // The sweep falls from 300 to 100 in steps of 50; comparing the whole vector pins order and
    // count as well.
    EXPECT_EQ(test.tones.calls, (std::vector<std::string>{"tone 300 1.000000", "tone 250 1.000000", "tone 200 1.000000",
                                                          "tone 150 1.000000", "tone 100 1.000000"}));
    EXPECT_EQ(game.phase, GetParam().expectedPhase);
}

INSTANTIATE_TEST_SUITE_P(Force, CatchPlayer,
                         ::testing::Values(CatchCase{"PointsLeft", 3, "   2", Phase::Playing},
                                           CatchCase{"LastPoint", 1, "   0", Phase::GameOver}),
                         CaseName{});

TEST_F(GameOverTest, AWaitingSpaceSkipsTheCycle) {
    test.console.type(" ");

    game::showGameOver(game);

    EXPECT_EQ(game.phase, Phase::PlayAgain);
    EXPECT_EQ(test.console.polls(), 1u);
    EXPECT_EQ(test.time.nowNanos(), 0);  // no colour pass was held on screen
}

TEST_F(GameOverTest, CyclesTheSixteenColoursOnePerRefreshUntilSpace) {
    // Colours from 16 up blink: 26 is 16 + 10, so the prompt's attribute is 0x80 + 0x0A = 0x8A.
    game.state.promptColour = 26;
    test.console.typeAt(1, "y");
    // One poll precedes each pass of sixteen colours. The "y" at poll 1 is dropped and a pass
    // runs, poll 2 is empty and a second pass runs, then poll 3 finds the space: 3 polls, 32 held
    // colours.
    test.console.typeAt(3, " ");
    std::vector<std::uint8_t> heldAttributes;
    test.time.addObserver([&](std::int64_t) {
        EXPECT_EQ(gotcha(), "G O T C H A");
        heldAttributes.push_back(test.console.screen().cell(4, 15).attribute);
    });
    test.console.setPollObserver([&](std::uint64_t poll) {
        if (poll < 2) return;
        EXPECT_EQ(screenText(5, 14, 13), "<Press Space>");
        EXPECT_EQ(test.console.screen().cell(5, 14).attribute, 0x8A);
    });

    game::showGameOver(game);

    // Colours 1 to 15 on black, then 16: black with the blink bit.
    const std::vector<std::uint8_t> cycle{0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08,
                                          0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F, 0x80};
    std::vector<std::uint8_t> expected = cycle;
    expected.insert(expected.end(), cycle.begin(), cycle.end());
    EXPECT_EQ(heldAttributes, expected);
    EXPECT_EQ(test.console.polls(), 3u);
    EXPECT_EQ(game.phase, Phase::PlayAgain);
    EXPECT_EQ(gotcha(), std::string(11, ' '));  // cleared
}

// The colour cycle uses up polls 1 and 2, so the question starts at poll 3. Were the early "y"
// kept, the phase would end as StartUp.
TEST_F(GameOverTest, KeysReadDuringTheCycleAreNeverAnswers) {
    test.console.typeAt(1, "y");
    test.console.typeAt(2, " ");
    test.console.typeAt(3, "n");

    game::showGameOver(game);
    game::askPlayAgain(game);

    EXPECT_EQ(game.phase, Phase::Exit);
    EXPECT_EQ(test.console.polls(), 3u);
}

struct AnswerCase {
    const char* name;
    std::string key;
    Phase expectedPhase;
};

class PlayAgainAnswer : public GameOverTest, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(PlayAgainAnswer, InEitherCase) {
    test.console.typeAt(1, GetParam().key);
    game::askPlayAgain(game);
    EXPECT_EQ(game.phase, GetParam().expectedPhase);
    // "N" clears the screen on the way out; "Y" leaves that to level setup.
    EXPECT_EQ(screenText(4, 15, 11), GetParam().expectedPhase == Phase::Exit ? std::string(11, ' ') : "Play Again?");
}

INSTANTIATE_TEST_SUITE_P(Keys, PlayAgainAnswer,
                         ::testing::Values(AnswerCase{"LowerY", "y", Phase::StartUp},
                                           AnswerCase{"UpperY", "Y", Phase::StartUp},
                                           AnswerCase{"LowerN", "n", Phase::Exit},
                                           AnswerCase{"UpperN", "N", Phase::Exit}),
                         CaseName{});

TEST_F(GameOverTest, ShowsTheQuestionThenTicksForOtherKeysAndEmptyPolls) {
    test.console.typeAt(1, "7");
    // The length is passed because the constructor taking just a pointer would stop at the leading
    // NUL and make an empty string, the same as no key.
    test.console.typeAt(2, std::string("\0H", 2));
    // Nothing is scripted for poll 3, so it comes up empty and ticks too: polls 1 to 4 give four
    // ticks and poll 5 ends the question.
    test.console.typeAt(4, "x");
    test.console.typeAt(5, "n");
    test.console.setPollObserver([&](std::uint64_t poll) {
        if (poll != 1) return;
        EXPECT_EQ(screenText(4, 15, 11), "Play Again?");
        EXPECT_EQ(test.console.screen().cell(4, 15).attribute, 0x0E);
        EXPECT_EQ(screenText(5, 15, 11), "[Y]es  [N]o");
        EXPECT_EQ(test.console.screen().cell(5, 15).attribute, 0x0A);
        EXPECT_EQ(test.console.screen().cursorRow(), 6);
        EXPECT_EQ(test.console.screen().cursorColumn(), 1);
        EXPECT_EQ(test.time.nowNanos(), sim::SimulatedPlatform::kRefreshNanos);  // held in view once
    });

    game::askPlayAgain(game);

    EXPECT_EQ(test.tones.calls, (std::vector<std::string>(4, kTick)));
    EXPECT_EQ(game.phase, Phase::Exit);
}

TEST_F(GameOverTest, YesZeroesTheGameRewindsTheMazesAndResetsTheSound) {
    game.state.score = 4242;
    game.state.rolledOver = game::kTrue;
    game.state.introPlayed = game::kTrue;
    game.state.delayCount = 150000;
    game.state.commandLine = "/D150";
    game.state.chasers[3].heading = 2;
    game.state.keyHeld = console::keys::kRight;
    game.state.dotsEaten = 9;
    // Moves the catalogue off its start; without that, the later check for cursor 0 would prove
    // nothing about the rewind.
    for (int i = 0; i < 3; ++i) test.catalogue.nextText();
    ASSERT_NE(test.catalogue.cursor(), 0u);
    // The restart must neither reseed the generator nor draw from it, so the sequence carries on
    // into the next game.
    const std::uint32_t randomBefore = test.random.state();
    test.console.typeAt(1, "y");

    game::askPlayAgain(game);

    const game::GameState& state = game.state;
    EXPECT_EQ(game.phase, Phase::StartUp);
    EXPECT_EQ(test.tones.calls, (std::vector<std::string>{"reset"}));
    EXPECT_EQ(test.catalogue.cursor(), 0u);
    EXPECT_EQ(test.random.state(), randomBefore);
    EXPECT_EQ(state.score, 0);
    EXPECT_EQ(state.force, 0);
    EXPECT_EQ(state.rolledOver, game::kFalse);
    EXPECT_EQ(state.introPlayed, game::kFalse);
    EXPECT_EQ(state.delayCount, 0);
    EXPECT_EQ(state.commandLine, "");
    EXPECT_EQ(state.textColour, 0);
    EXPECT_EQ(state.dotColour, 0);
    // Reset to four NUL characters rather than to an empty string, so its length stays 4.
    EXPECT_EQ(state.numberFormat, std::string(4, '\0'));
    EXPECT_EQ(state.dotGlyph, 0);
    EXPECT_EQ(state.dotsTotal, 0);
    EXPECT_EQ(state.dotsEaten, 0);
    EXPECT_EQ(state.playerRow, 0);
    EXPECT_EQ(state.playerGlyph, "");
    EXPECT_EQ(state.keyHeld, "");
    EXPECT_EQ(state.playAnswer, "");
    for (int k = 1; k <= 4; ++k) {
        EXPECT_EQ(state.chasers[k].heading, 0);
        EXPECT_EQ(state.chasers[k].glyph, "");
    }
    for (int row = 0; row < 16; ++row) {
        for (int column = 0; column < 16; ++column) EXPECT_EQ(state.board.at(row, column), "") << row << "," << column;
    }
}

}  // namespace
}  // namespace tavlik::testing
