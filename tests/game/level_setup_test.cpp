/*
 * Runs start-up and one or more level setups on test services, then checks the game state, the
 * screen, the position in the maze catalogue and the recorded tones. Each setup takes the next
 * maze, so the number of calls chooses the maze, while values such as the force carry over from
 * one call to the next. Tests that need a special starting value set it between start-up and the
 * first setup. The last test brings its own two-maze catalogue to see what happens to odd lines.
 */
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/game.h"
#include "game/screen_layout.h"
#include "game/test_services.h"

namespace tavlik::game {
namespace {

// Rows and columns count from 1, as on the text screen. Blanks are kept, so a comparison also
// checks the padding.
std::string textAt(const console::Screen& screen, int row, int column, int length) {
    std::string text;
    for (int c = column; c < column + length; ++c) text += static_cast<char>(screen.cell(row, c).code);
    return text;
}

// Runs start-up and `levels` level setups, as the game does when no dot is eaten in between.
struct LevelFixture {
    explicit LevelFixture(std::string commandLine = "") : io(std::move(commandLine)), game(io.services) {
        startUp(game);
    }
    void setUp(int levels = 1) {
        for (int i = 0; i < levels; ++i) setUpLevel(game);
    }
    // Must be declared before game: members are built in this order, and game is constructed from
    // io.services.
    testing::TestServices io;
    Game game;
};

TEST(LevelSetup, FirstMazeDrawsTheHudTheMazeAndTheNameAndPlaysTheSweep) {
    LevelFixture f;
    f.setUp();
    const auto& screen = f.io.console.screen();
    const auto& state = f.game.state;
    EXPECT_EQ(f.game.phase, Phase::Playing);
    EXPECT_EQ(screen.width(), 40);
    EXPECT_EQ(textAt(screen, 1, 15, 11), "T a v l i k");
    EXPECT_EQ(textAt(screen, 2, 15, 11), "Score     0");
    EXPECT_EQ(textAt(screen, 3, 15, 11), "Force     3");
    EXPECT_EQ(screen.cell(2, 25).attribute, 7);
    EXPECT_EQ(textAt(screen, 20, 17, 7), "Company");
    // The name is centred: the middle letter of the seven falls on column 20, so the text begins
    // at 17 and column 16 must still be blank.
    EXPECT_EQ(screen.cell(20, 16).code, ' ');
    EXPECT_EQ(screen.cell(20, 17).attribute, 7);
    // Maze 1, row 1 is "***** * *****": walls in blue, the open cell a dot in red.
    EXPECT_EQ(screen.cell(6, 14).code, 178);
    // Maze row 1, column 1 is shown at screen row 6, column 14. The open sixth cell of the row is
    // therefore at column 19.
    EXPECT_EQ(screen.cell(6, 14).attribute, 1);
    EXPECT_EQ(screen.cell(6, 19).code, state.dotGlyph);
    EXPECT_EQ(screen.cell(6, 19).attribute, 4);
    EXPECT_EQ(screen.attribute(), 4) << "the dot colour stays current for the frame loop";
    EXPECT_EQ(state.dotsTotal, 77);
    EXPECT_EQ(state.force, 3);
    EXPECT_EQ(state.introPlayed, kTrue);
    EXPECT_EQ(state.playerRow, 7);
    EXPECT_EQ(state.playerCol, 7);
    EXPECT_EQ(state.playerGlyph, "@");
    // The first pair is a filler, so that k can index this table and the chasers alike from 1 to
    // 4.
    const int starts[5][2] = {{0, 0}, {2, 2}, {2, 12}, {12, 2}, {12, 12}};
    for (int k = 1; k <= 4; ++k) {
        EXPECT_EQ(state.chasers[k].row, starts[k][0]);
        EXPECT_EQ(state.chasers[k].col, starts[k][1]);
        EXPECT_EQ(state.chasers[k].glyph, std::string(1, "WXYZ"[k - 1]));
    }

    const auto& calls = f.io.tones.calls;
    // One settings string, 24 rising tones and 58 falling ones. The end values fit even steps: 425
    // + 23 * 25 = 1000 going up and 1000 - 57 * 10 = 430 going down. The top tone occurs twice
    // because both runs include it. The assertion stops the test here if the count is off, since
    // fixed positions are read next.
    ASSERT_EQ(calls.size(), 1u + 24u + 58u);
    EXPECT_EQ(calls.front(), "music MBMLO4L64");
    // The second number is the first divided by 1000. It goes through std::to_string as a float,
    // so the digits match the recorded text.
    EXPECT_EQ(calls[1], "tone 425 " + std::to_string(0.425f));
    EXPECT_EQ(calls[24], "tone 1000 " + std::to_string(1.0f));
    EXPECT_EQ(calls[25], "tone 1000 " + std::to_string(1.0f));
    EXPECT_EQ(calls.back(), "tone 430 " + std::to_string(0.43f));
}

TEST(LevelSetup, LaterMazesAddForceAndPlayNoSweep) {
    LevelFixture f;
    f.setUp(2);
    EXPECT_EQ(f.game.state.mazeName, "Ion");
    // Each setup adds 3 to the carried force, so the second maze gives 3 + 3 = 6, shown
    // right-aligned in four places.
    EXPECT_EQ(f.game.state.force, 6);
    EXPECT_EQ(textAt(f.io.console.screen(), 3, 22, 4), "   6");
    EXPECT_EQ(f.io.tones.calls.size(), 1u + 82u + 1u) << "only the settings string the second time";
}

TEST(LevelSetup, ForceStopsAtItsLargestValue) {
    struct Case {
        std::int16_t carried;
        std::int16_t force;
        std::string shown;  // the four-place field overflows to "%" and every digit
    };
    // 32764 + 3 just reaches 32767, the largest 16-bit value. 32766 + 3 would be 32769, so the sum
    // is held at 32767 instead of wrapping to a negative number.
    const std::vector<Case> cases{
        {9996, 9999, "9999"}, {32764, 32767, "%32767"}, {32766, 32767, "%32767"}, {32767, 32767, "%32767"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.carried);
        LevelFixture f;
        // Set after start-up and before the setup, so that the setup's own addition is what gets
        // tested.
        f.game.state.force = c.carried;
        f.setUp();
        EXPECT_EQ(f.game.state.force, c.force);
        EXPECT_EQ(textAt(f.io.console.screen(), 3, 22, static_cast<int>(c.shown.size())), c.shown);
    }
}

TEST(LevelSetup, TheFortyFirstLevelRewindsToTheFirstMaze) {
    LevelFixture f;
    f.setUp(40);
    EXPECT_EQ(f.game.state.mazeName, "Octal");
    // Each maze takes 14 lines, 13 rows and a name: 40 * 14 = 560. The next setup starts over and
    // leaves the cursor at 14, after the first maze.
    EXPECT_EQ(f.io.catalogue.cursor(), 560u);
    f.setUp();
    EXPECT_EQ(f.game.state.mazeName, "Company");
    EXPECT_EQ(f.game.state.dotsTotal, 77);
    EXPECT_EQ(f.io.catalogue.cursor(), 14u);
}

TEST(LevelSetup, DotsTotalCountsTheOpenCells) {
    LevelFixture f;
    std::vector<int> totals;
    for (int level = 1; level <= 40; ++level) {
        f.setUp();
        totals.push_back(f.game.state.dotsTotal);
    }
    EXPECT_EQ(totals[0], 77);
    // The list counts from 0, so entry 25 is the 26th maze.
    EXPECT_EQ(totals[25], 126);
    EXPECT_EQ(totals[26], 94);
    EXPECT_EQ(totals[39], 121);
}

TEST(LevelSetup, AfterARolloverEveryDotBlinks) {
    LevelFixture f;
    f.game.state.rolledOver = kTrue;
    f.setUp();
    const auto& screen = f.io.console.screen();
    int dots = 0;
    for (int row = 1; row <= 13; ++row) {
        for (int column = 1; column <= 13; ++column) {
            const auto& cell = screen.cell(screenRow(row), screenColumn(column));
            // 178 is the wall. None of the five possible dot glyphs has that code, so whatever
            // remains is a dot, whichever glyph was drawn.
            if (cell.code == 178) continue;
            ++dots;
            EXPECT_EQ(cell.attribute, 128 + 4) << row << "," << column;
        }
    }
    EXPECT_EQ(dots, 77);
    // Blinking is held in two forms: the colour number is 4 + 16 = 20, while the screen attribute
    // carries it as the top bit, 128 + 4.
    EXPECT_EQ(f.game.state.dotColour, 20);
}

// 2^24 / 5 is 3355443.2, so the whole numbers 3355443 and 3355444 lie on either side of the first
// boundary and give glyphs 177 and 219.
TEST(LevelSetup, EachFifthOfTheDrawGivesItsDotGlyph) {
    // Random states whose next draw falls at either side of each fifth of [0, 1): the draw is
    // the next state over 2^24, so these are the states one step before 0, 3355443 (just under
    // 1/5), 3355444 (just over), ... and 16777215 (the last draw below 1).
    struct Case {
        const char* draw;
        std::uint32_t stateBefore;
        int glyph;
    };
    const Case cases[] = {
        {"0", 13497921, 177},
        {"just under 1/5", 6666544, 177},
        {"just over 1/5", 7268997, 219},
        {"just under 2/5", 16612383, 219},
        {"just over 2/5", 437620, 254},
        {"just under 3/5", 9781006, 254},
        {"just over 3/5", 10383459, 249},
        {"just under 4/5", 2949629, 249},
        {"just over 4/5", 3552082, 250},
        {"just under 1", 12895468, 250},
    };
    for (const Case& c : cases) {
        LevelFixture f;
        // Start-up seeds the generator, so the state is set after it. The glyph must come from the
        // first draw of the setup for these states to fit.
        f.io.random.setState(c.stateBefore);
        f.setUp();
        EXPECT_EQ(f.game.state.dotGlyph, c.glyph) << c.draw;
        EXPECT_EQ(f.game.state.board.at(7, 7), std::string(1, static_cast<char>(c.glyph))) << c.draw;
        EXPECT_EQ(f.io.console.screen().cell(screenRow(7), screenColumn(7)).code, c.glyph) << c.draw;
    }
}

TEST(LevelSetup, EveryMazeDrawsItsDotGlyphAgain) {
    // A game's mazes do not keep the first maze's glyph: over a game of 40 mazes from one
    // start every one of the five shows up, and nothing else.
    LevelFixture f;
    std::vector<int> seen;
    for (int maze = 0; maze < 40; ++maze) {
        f.setUp();
        seen.push_back(f.game.state.dotGlyph);
    }
    // Checks that each glyph turns up; the loop after it checks the reverse, that nothing outside
    // the five does.
    for (int glyph : {177, 219, 254, 249, 250}) {
        EXPECT_NE(std::find(seen.begin(), seen.end(), glyph), seen.end()) << glyph;
    }
    for (int glyph : seen) EXPECT_TRUE(glyph == 177 || glyph == 219 || glyph == 254 || glyph == 249 || glyph == 250);
}

TEST(LevelSetup, ForeignOrMissingCharactersLeaveTheCellAsItWas) {
    std::vector<std::string> texts;
    for (int maze = 0; maze < 2; ++maze) {
        // The first maze is all walls and the second all open. A wall found after the second setup
        // is thus a cell that setup left alone.
        for (int row = 1; row <= 13; ++row) texts.push_back(std::string(13, maze == 0 ? '*' : ' '));
        texts.push_back(maze == 0 ? "Walls" : "Odd");
    }
    // The second maze begins at index 14, so 14 + 2 is its third row.
    texts[14 + 2] = "  ";                                             // second maze, row 3: only two characters
    texts[14 + 4] = std::string(6, ' ') + "x" + std::string(6, ' ');  // row 5: a foreign one
    texts.push_back("*fin*");
    testing::TestServices io;
    io.catalogue = mazes::MazeCatalogue(texts);
    Game game(io.services);
    startUp(game);
    setUpLevel(game);
    game.state.board.at(3, 1) = "";  // shows that row 3's first two cells are written again
    setUpLevel(game);
    const std::string wall(1, kWallGlyph);
    // Read after the second setup, because each setup draws the glyph anew.
    const std::string dot(1, static_cast<char>(game.state.dotGlyph));
    EXPECT_EQ(game.state.board.at(3, 1), dot);
    EXPECT_EQ(game.state.board.at(3, 2), dot);
    EXPECT_EQ(game.state.board.at(3, 3), wall);
    EXPECT_EQ(game.state.board.at(3, 13), wall);
    EXPECT_EQ(game.state.board.at(5, 7), wall);
    EXPECT_EQ(game.state.board.at(5, 6), dot);
    // Of 169 cells, 11 in row 3 (columns 3 to 13) and the one with the foreign character stay
    // walls and are not counted, leaving 157 dots.
    EXPECT_EQ(game.state.dotsTotal, 13 * 13 - 11 - 1);
    EXPECT_EQ(game.state.mazeName, "Odd");
    EXPECT_EQ(io.console.screen().cell(20, 19).code, 'O') << "a three-letter name starts at column 19";
}

}  // namespace
}  // namespace tavlik::game
