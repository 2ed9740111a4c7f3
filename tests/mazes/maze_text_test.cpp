/*
 * Feeds small maze texts to parseMazeText and checks what is read from a good one and that
 * malformed ones throw MazeTextError. The texts are put together from header lines and repeated
 * rows, 13 rows to a maze. The malformed ones run through one parameterised test, with a
 * description that serves both as failure message and as test name.
 */
#include "mazes/maze_text.h"

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <stdexcept>
#include <string>

namespace tavlik::mazes {
namespace {

// The bars only delimit a row and are not part of it: 13 characters stand between them, and those
// are what the parser returns.
const std::string kWalls = "|*************|\n";
const std::string kOpenRow = "|*           *|\n";

std::string rows(int count, const std::string& row = kOpenRow) {
    std::string text;
    for (int i = 0; i < count; ++i) text += row;
    return text;
}

TEST(MazeText, ReadsHeadersRowsAndKeepsOuterBlanks) {
    // One wall, one mixed row, ten open rows and a wall make 13 rows, indexes 0 to 12. The mixed
    // row starts and ends with blanks inside its bars, which a reader that trims would lose.
    const std::string text = "# a comment\n\nmaze 1: Tiny\n" + kWalls + "|   *** * *   |\n" + rows(10) + kWalls +
                             "\n# between mazes\nmaze 2: Apache Moon\n" + rows(13);
    const auto mazes = parseMazeText(text);
    ASSERT_EQ(mazes.size(), 2u);
    EXPECT_EQ(mazes[0].name, "Tiny");
    EXPECT_EQ(mazes[0].rows[0], "*************");
    EXPECT_EQ(mazes[0].rows[1], "   *** * *   ");
    EXPECT_EQ(mazes[0].rows[12], "*************");
    EXPECT_EQ(mazes[1].name, "Apache Moon");
    EXPECT_EQ(mazes[1].rows[12], "*           *");
}

struct MalformedCase {
    const char* what;
    std::string text;
    // GoogleTest finds this through the argument's type and prints the description in place of the
    // whole maze text.
    friend void PrintTo(const MalformedCase& c, std::ostream* out) { *out << c.what; }
};

class MalformedMazeText : public testing::TestWithParam<MalformedCase> {};

TEST_P(MalformedMazeText, IsRejected) {
    EXPECT_THROW(parseMazeText(GetParam().text), MazeTextError) << GetParam().what;
}

// The row faults follow 12 good rows, so the bad row is the 13th and the row count cannot be what
// is rejected.
INSTANTIATE_TEST_SUITE_P(
    Faults, MalformedMazeText,
    testing::Values(MalformedCase{"row of 12 characters", "maze 1: A\n" + rows(12) + "|************|\n"},
                    MalformedCase{"row of 14 characters", "maze 1: A\n" + rows(12) + "|**************|\n"},
                    MalformedCase{"foreign character", "maze 1: A\n" + rows(12) + "|*     x     *|\n"},
                    MalformedCase{"missing delimiter", "maze 1: A\n" + rows(12) + " *           * \n"},
                    MalformedCase{"too few rows at the end", "maze 1: A\n" + rows(12)},
                    MalformedCase{"too few rows before the next maze",
                                  "maze 1: A\n" + rows(12) + "maze 2: B\n" + rows(13)},
                    MalformedCase{"extra row", "maze 1: A\n" + rows(14)},
                    MalformedCase{"numbers out of order", "maze 1: A\n" + rows(13) + "maze 3: C\n" + rows(13)},
                    MalformedCase{"first number not 1", "maze 2: A\n" + rows(13)},
                    MalformedCase{"no number", "maze : A\n" + rows(13)},
                    MalformedCase{"no colon", "maze 1 A\n" + rows(13)},
                    MalformedCase{"empty name", "maze 1: \n" + rows(13)},
                    MalformedCase{"name of 14 characters", "maze 1: Fourteen chars\n" + rows(13)},
                    MalformedCase{"rows before any header", rows(13)},
                    MalformedCase{"Windows line ends", "maze 1: A\r\n" + rows(13)}, MalformedCase{"empty", ""},
                    MalformedCase{"comments only, no maze", "# nothing here\n\n# yet\n"}),
    [](const testing::TestParamInfo<MalformedCase>& param) {
        // GoogleTest wants unique names without blanks or punctuation, so "no colon" becomes
        // "nocolon". Two descriptions that differ only in dropped characters would clash.
        std::string name;
        for (const char c : std::string(param.param.what)) {
            // The cast matters because isalnum is undefined for a negative char other than EOF.
            if (std::isalnum(static_cast<unsigned char>(c))) name += c;
        }
        return name;
    });

}  // namespace
}  // namespace tavlik::mazes
