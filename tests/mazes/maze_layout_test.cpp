// The built-in layouts, checked against the rules every maze of the game must keep.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <deque>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "mazes/maze_catalogue.h"

namespace tavlik::mazes {
namespace {

// An int copy of the size, so that loops over rows and columns compare signed with signed.
constexpr int kSize = kMazeSize;
// The middle of 13 rows or columns, with six on either side.
constexpr int kCentre = 7;
constexpr int kFewestOpen = 72;
constexpr int kMostOpen = 126;

struct Cell {
    int row;
    int col;
    // Orders cells by row and then by column, which std::set needs in unreachableCells. The
    // defaulted operator also brings the equality used when two cells are compared.
    auto operator<=>(const Cell&) const = default;
};

// Takes the maze number counted from 1. Number 0 turns into a huge index, which at() refuses with
// an exception.
const MazeRecord& maze(int number) { return builtInMazes().at(number - 1); }

// Rows and columns count from 1, as on the board.
bool isOpen(const MazeRecord& m, Cell cell) { return m.rows[cell.row - 1][cell.col - 1] == ' '; }

int openCount(const MazeRecord& m) {
    int count = 0;
    for (const auto& row : m.rows) count += static_cast<int>(std::count(row.begin(), row.end(), ' '));
    return count;
}

// A corner meets two of these conditions but is still one cell, so a board has 4 * 12 = 48 border
// cells.
bool isBorder(Cell cell) { return cell.row == 1 || cell.row == kSize || cell.col == 1 || cell.col == kSize; }

int openBorderCount(const MazeRecord& m) {
    int count = 0;
    for (int r = 1; r <= kSize; ++r) {
        // The bool result adds 1 or 0. Visiting each cell of the board once keeps corners from
        // being counted twice.
        for (int c = 1; c <= kSize; ++c) count += isBorder({r, c}) && isOpen(m, {r, c});
    }
    return count;
}

// Every row has to read the same backwards. One uneven row is enough to make the maze count as not
// mirrored.
bool mirrorsLeftRight(const MazeRecord& m) {
    return std::all_of(m.rows.begin(), m.rows.end(),
                       [](const std::string& row) { return std::equal(row.begin(), row.end(), row.rbegin()); });
}

// Compares row 1 with row 13, row 2 with row 12 and so on. Row 7 meets itself and so puts no
// condition on the maze.
bool mirrorsTopBottom(const MazeRecord& m) { return std::equal(m.rows.begin(), m.rows.end(), m.rows.rbegin()); }

// A step off one edge lands on the opposite edge cell, as the player's wrap does.
Cell step(Cell from, int dRow, int dCol) {
    // Good for single steps only: 0 becomes 13 and 14 becomes 1, but a longer overshoot would also
    // land on the edge and lose its distance.
    const auto wrap = [](int v) { return v < 1 ? kSize : v > kSize ? 1 : v; };
    return {wrap(from.row + dRow), wrap(from.col + dCol)};
}

std::vector<Cell> openNeighbours(const MazeRecord& m, Cell cell) {
    std::vector<Cell> result;
    // Up, down, left and right; diagonal moves do not exist here. For a border cell one of these
    // leads to the opposite edge, so openings there count as connections.
    for (const auto& [dr, dc] : std::array<std::array<int, 2>, 4>{{{-1, 0}, {1, 0}, {0, -1}, {0, 1}}}) {
        const Cell next = step(cell, dr, dc);
        if (isOpen(m, next)) result.push_back(next);
    }
    return result;
}

// Open cells that cannot be reached from the centre (from its open neighbours where the centre is a
// wall).
std::vector<Cell> unreachableCells(const MazeRecord& m) {
    // A breadth-first search. With a wall at the centre it starts from all the open neighbours
    // together, so a cell counts as reached when any one of them leads to it.
    const Cell centre{kCentre, kCentre};
    std::deque<Cell> queue;
    if (isOpen(m, centre)) {
        queue.push_back(centre);
    } else {
        for (const Cell& c : openNeighbours(m, centre)) queue.push_back(c);
    }
    // The starting cells are marked before the loop, so they are not queued again when a neighbour
    // leads back to them.
    std::set<Cell> seen(queue.begin(), queue.end());
    while (!queue.empty()) {
        const Cell cell = queue.front();
        queue.pop_front();
        for (const Cell& next : openNeighbours(m, cell)) {
            // insert reports true only the first time a cell is added. Each cell is therefore
            // queued at most once, and the search ends even though the wrap makes loops.
            if (seen.insert(next).second) queue.push_back(next);
        }
    }
    std::vector<Cell> missing;
    for (int r = 1; r <= kSize; ++r) {
        for (int c = 1; c <= kSize; ++c) {
            if (isOpen(m, {r, c}) && !seen.contains({r, c})) missing.push_back({r, c});
        }
    }
    return missing;
}

std::string describe(const std::vector<Cell>& cells) {
    std::ostringstream out;
    // Each entry begins with a blank, so the list can follow a label's colon directly in a failure
    // message.
    for (const Cell& c : cells) out << " (" << c.row << "," << c.col << ")";
    return out.str();
}

std::string describe(const std::vector<int>& numbers) {
    std::ostringstream out;
    for (const int n : numbers) out << ' ' << n;
    return out.str();
}

// Gives the numbers in ascending order, counted from 1, so a result can be compared directly with
// a list of expected mazes.
template <typename Predicate>
std::vector<int> mazesWhere(Predicate predicate) {
    std::vector<int> numbers;
    for (int n = 1; n <= kMazeCount; ++n) {
        if (predicate(maze(n))) numbers.push_back(n);
    }
    return numbers;
}

// Maze numbers, not indexes. BorderFiguresOfTheCatalogue requires exactly this set, so opening or
// closing a maze's border means changing it here too.
const std::set<int> kWithoutBorderOpenings = {2, 4, 8, 11, 29, 31, 33, 37};
const std::set<int> kCentreIsWall = {26, 27};

TEST(MazeLayout, CatalogueHoldsFortyMazesWithTheirNamesInPlayOrder) {
    const std::vector<std::string> names = {
        "Company",       "Ion",         "Raven",       "Divisor",   "Airborn",   "Harbinger",     "Lazarus",
        "Waffler",       "Apache Moon", "Yggdrasil",   "Swirler",   "Fluffle",   "Crackle Pop",   "Orbital",
        "Swahili",       "Nunavut",     "Gestate",     "Andromeda", "The Arena", "Koombayah",     "Icy Penguin",
        "Quill",         "Bramble",     "Anxiety",     "Pegasus",   "Liberty",   "Yip",           "Swank",
        "Rambler",       "Truce",       "Psychosis",   "Mandala",   "Fortified", "Shady Shindig", "Taito",
        "Mexican Radio", "Ching",       "Stumble Bum", "Snarl",     "Octal"};
    // Has to hold before the loop, which uses the length of the expected list to index the
    // catalogue.
    ASSERT_EQ(builtInMazes().size(), names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        EXPECT_EQ(builtInMazes()[i].name, names[i]) << "maze " << i + 1;
    }
}

// A dead end has exactly one open neighbour, with steps across the edge included. An open cell
// with none at all is not counted here; unreachableCells finds that one.
int deadEndCount(const MazeRecord& m) {
    int count = 0;
    for (int r = 1; r <= kSize; ++r) {
        for (int c = 1; c <= kSize; ++c) count += isOpen(m, {r, c}) && openNeighbours(m, {r, c}).size() == 1;
    }
    return count;
}

// The mazes the game singles out (the first, the two with a wall at the centre, the last with
// the most openings), by figures counted on their layouts by hand. An edit to any maze also
// shows in the golden run that clears all forty (tests/tools/golden/forty_mazes): the automatic
// player eats every dot of each.
TEST(MazeLayout, CompanyLibertyYipAndOctalHaveTheirKnownFigures) {
    struct Figures {
        int number;
        const char* name;
        int open;
        int borderOpenings;
        int deadEnds;
        bool leftRight;
        bool topBottom;
        bool centreOpen;
    };
    // The figures fit together: Liberty's 126 open cells leave 169 - 126 = 43 walls, and Octal's
    // 40 border openings leave 8 walls among the 48 border cells.
    for (const Figures& known : {
             Figures{1, "Company", 77, 8, 8, false, false, true},
             Figures{26, "Liberty", 126, 24, 0, true, true, false},
             Figures{27, "Yip", 94, 8, 10, true, false, false},
             Figures{40, "Octal", 121, 40, 0, true, true, true},
         }) {
        const MazeRecord& m = maze(known.number);
        EXPECT_EQ(m.name, known.name) << "maze " << known.number;
        EXPECT_EQ(openCount(m), known.open) << known.name;
        EXPECT_EQ(openBorderCount(m), known.borderOpenings) << known.name;
        EXPECT_EQ(deadEndCount(m), known.deadEnds) << known.name;
        EXPECT_EQ(mirrorsLeftRight(m), known.leftRight) << known.name;
        EXPECT_EQ(mirrorsTopBottom(m), known.topBottom) << known.name;
        EXPECT_EQ(isOpen(m, {kCentre, kCentre}), known.centreOpen) << known.name;
    }
}

// Runs each TEST_P below once for every maze number, so a failure names the maze it belongs to.
class EveryMaze : public testing::TestWithParam<int> {
protected:
    int number() const { return GetParam(); }
    const MazeRecord& m() const { return maze(number()); }
};

// isOpen indexes rows without checking their length, so the other layout checks depend on every
// row having its 13 characters.
TEST_P(EveryMaze, RowsAreThirteenWallsOrBlanks) {
    for (int r = 0; r < kSize; ++r) {
        const std::string& row = m().rows[r];
        EXPECT_EQ(row.size(), static_cast<std::size_t>(kSize)) << "row " << r + 1;
        EXPECT_EQ(row.find_first_not_of("* "), std::string::npos) << "row " << r + 1 << " \"" << row << '"';
    }
}

// An odd length leaves equal margins in a width of 13: "Company" has 7 letters and gets (13 - 7) /
// 2 = 3 blanks on each side.
TEST_P(EveryMaze, NameIsCentredOnAnOddLengthOfAtMostThirteen) {
    const std::size_t length = m().name.size();
    EXPECT_GE(length, 3u) << m().name;
    EXPECT_LE(length, 13u) << m().name;
    EXPECT_EQ(length % 2, 1u) << m().name;
}

// A step off the board lands on the opposite edge cell, so an opening that faced a wall there
// would lead nowhere.
TEST_P(EveryMaze, BorderOpeningsPairUpAcrossTheBoard) {
    for (int i = 1; i <= kSize; ++i) {
        EXPECT_EQ(isOpen(m(), {1, i}), isOpen(m(), {kSize, i})) << "column " << i;
        EXPECT_EQ(isOpen(m(), {i, 1}), isOpen(m(), {i, kSize})) << "row " << i;
    }
}

TEST_P(EveryMaze, BorderIsClosedOnlyWhereTheGameHasNoWrap) {
    const int openings = openBorderCount(m());
    if (kWithoutBorderOpenings.contains(number())) {
        EXPECT_EQ(openings, 0);
    } else {
        // Since openings come in pairs across the board, a border that is not closed has at least
        // 2.
        EXPECT_GE(openings, 2);
        EXPECT_LE(openings, 40);
    }
}

TEST_P(EveryMaze, ChaserStartsAreOpen) {
    // The four cells diagonally inside the corners.
    for (const Cell& start : {Cell{2, 2}, Cell{2, 12}, Cell{12, 2}, Cell{12, 12}}) {
        EXPECT_TRUE(isOpen(m(), start)) << "(" << start.row << "," << start.col << ")";
    }
}

TEST_P(EveryMaze, CentreIsOpenExceptInLibertyAndYip) {
    EXPECT_EQ(isOpen(m(), {kCentre, kCentre}), !kCentreIsWall.contains(number()));
}

TEST_P(EveryMaze, EveryOpenCellCanBeReachedFromTheCentre) {
    const auto missing = unreachableCells(m());
    EXPECT_TRUE(missing.empty()) << "unreachable:" << describe(missing);
}

TEST_P(EveryMaze, OpenCellCountIsWithinTheCatalogueRange) {
    const int open = openCount(m());
    // Only maze 28 may go down to 72 open cells; any other needs at least 73, which keeps it the
    // single smallest.
    EXPECT_GE(open, number() == 28 ? kFewestOpen : kFewestOpen + 1);
    EXPECT_LE(open, kMostOpen);
}

// The end of Range is exclusive, hence the + 1 to include maze 40. The names come out as Maze1 to
// Maze40.
INSTANTIATE_TEST_SUITE_P(Catalogue, EveryMaze, testing::Range(1, kMazeCount + 1),
                         [](const testing::TestParamInfo<int>& param) { return "Maze" + std::to_string(param.param); });

// Totals over the whole catalogue: editing one maze can change them, and the message then lists
// the mazes that still mirror.
TEST(MazeLayout, SymmetryFiguresOfTheCatalogue) {
    const auto leftRight = mazesWhere(mirrorsLeftRight);
    const auto topBottom = mazesWhere(mirrorsTopBottom);
    EXPECT_EQ(leftRight.size(), 25u) << "left-right mirrors:" << describe(leftRight);
    EXPECT_EQ(topBottom.size(), 17u) << "top-bottom mirrors:" << describe(topBottom);
}

TEST(MazeLayout, BorderFiguresOfTheCatalogue) {
    const auto closed = mazesWhere([](const MazeRecord& m) { return openBorderCount(m) == 0; });
    EXPECT_EQ(std::set<int>(closed.begin(), closed.end()), kWithoutBorderOpenings)
        << "closed borders:" << describe(closed);
    EXPECT_EQ(openBorderCount(maze(1)), 8);
    EXPECT_EQ(openBorderCount(maze(40)), 40);
}

TEST(MazeLayout, SwankHasTheFewestOpenCellsAndLibertyTheMost) {
    const auto fewest = mazesWhere([](const MazeRecord& m) { return openCount(m) == kFewestOpen; });
    const auto most = mazesWhere([](const MazeRecord& m) { return openCount(m) == kMostOpen; });
    EXPECT_EQ(fewest, std::vector<int>{28}) << "mazes with 72 open cells:" << describe(fewest);
    // Looks for Liberty among the largest instead of demanding it alone, so another maze may tie
    // at 126. The smallest, by contrast, must be unique.
    EXPECT_TRUE(std::find(most.begin(), most.end(), 26) != most.end()) << describe(most);
}

TEST(MazeLayout, CompanyWrapsThroughItsFourOpenings) {
    const MazeRecord& company = maze(1);
    // Going up from row 1 gives row 0, which wraps to row 13 in the same column. The sideways step
    // below does the same with columns.
    EXPECT_TRUE(isOpen(company, step({1, 6}, -1, 0)));
    EXPECT_EQ(step({1, 6}, -1, 0), (Cell{13, 6}));
    EXPECT_TRUE(isOpen(company, step({6, 1}, 0, -1)));
    EXPECT_EQ(step({6, 1}, 0, -1), (Cell{6, 13}));
}

}  // namespace
}  // namespace tavlik::mazes
