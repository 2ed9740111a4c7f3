/*
 * Checks the catalogue as one flat sequence of texts read through a cursor: the rows of a maze,
 * then its name, maze after maze, with a single end marker last. nextText moves the cursor on by
 * one, and rewind puts it back to 0. The tests cover the built-in sequence, a small sequence given
 * by the caller, reading past the end and two catalogues read side by side.
 */
#include "mazes/maze_catalogue.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace tavlik::mazes {
namespace {

// Thirteen rows and the name make 14 texts for a maze.
constexpr std::size_t kTextsPerMaze = kMazeSize + 1;
// The end marker adds one: 40 * 14 + 1 = 561.
constexpr std::size_t kTextCount = kMazeCount * kTextsPerMaze + 1;

TEST(MazeCatalogue, HandsOutEveryMazeThenTheEndMarker) {
    MazeCatalogue catalogue;
    ASSERT_EQ(catalogue.size(), kTextCount);
    const auto& mazes = builtInMazes();
    for (std::size_t m = 0; m < mazes.size(); ++m) {
        for (std::size_t r = 0; r < kMazeSize; ++r) {
            // Stops at the first difference, because one missing or extra text would shift every
            // later comparison.
            ASSERT_EQ(catalogue.nextText(), mazes[m].rows[r]) << "maze " << m + 1 << " row " << r + 1;
        }
        ASSERT_EQ(catalogue.nextText(), mazes[m].name) << "maze " << m + 1;
        ASSERT_EQ(catalogue.cursor(), kTextsPerMaze * (m + 1));
    }
    EXPECT_EQ(catalogue.cursor(), kTextCount - 1);
    EXPECT_EQ(catalogue.nextText(), kEndMarker);  // the 561st text
    EXPECT_EQ(catalogue.cursor(), kTextCount);
}

TEST(MazeCatalogue, RewindStartsAgainAtTheFirstRowOfMazeOne) {
    MazeCatalogue catalogue;
    for (std::size_t i = 0; i < kTextCount; ++i) catalogue.nextText();
    catalogue.rewind();
    EXPECT_EQ(catalogue.cursor(), 0u);
    EXPECT_EQ(catalogue.nextText(), "***** * *****");
    EXPECT_EQ(catalogue.cursor(), 1u);

    // A rewind in the middle of a maze also goes back to the very start.
    for (int i = 0; i < 20; ++i) catalogue.nextText();
    catalogue.rewind();
    EXPECT_EQ(catalogue.nextText(), "***** * *****");
}

TEST(MazeCatalogue, RowTextsKeepTheirOuterBlanks) {
    MazeCatalogue catalogue;
    std::vector<std::string> texts;
    for (std::size_t i = 0; i < kTextCount; ++i) texts.push_back(catalogue.nextText());
    // Maze and row count from 1, and row 14 is the name. text(26, 2) reads index 25 * 14 + 1 =
    // 351.
    const auto text = [&](int maze, int row) { return texts[(maze - 1) * kTextsPerMaze + row - 1]; };
    EXPECT_EQ(text(1, 6), "   *** * *   ");
    EXPECT_EQ(text(26, 2), std::string(13, ' '));
    EXPECT_EQ(text(26, 12), std::string(13, ' '));
    EXPECT_EQ(text(1, 14), "Company");
    EXPECT_EQ(text(40, 14), "Octal");
}

TEST(MazeCatalogue, FixtureSequenceIsHandedOutAsGiven) {
    MazeCatalogue catalogue({"a", "", " b ", std::string(kEndMarker)});
    EXPECT_EQ(catalogue.size(), 4u);
    EXPECT_EQ(catalogue.nextText(), "a");
    // An empty text is an ordinary entry and does not end the sequence.
    EXPECT_EQ(catalogue.nextText(), "");
    EXPECT_EQ(catalogue.nextText(), " b ");
    EXPECT_EQ(catalogue.nextText(), kEndMarker);
    EXPECT_THROW(catalogue.nextText(), std::out_of_range);
    EXPECT_EQ(catalogue.cursor(), 4u);  // a refused read does not move the cursor
    catalogue.rewind();
    EXPECT_EQ(catalogue.nextText(), "a");
}

TEST(MazeCatalogue, CataloguesKeepTheirOwnCursor) {
    MazeCatalogue first;
    MazeCatalogue second;
    first.nextText();
    first.nextText();
    EXPECT_EQ(second.nextText(), "***** * *****");
    EXPECT_EQ(first.cursor(), 2u);
    EXPECT_EQ(second.cursor(), 1u);
}

}  // namespace
}  // namespace tavlik::mazes
