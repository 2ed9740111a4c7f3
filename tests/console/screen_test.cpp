/*
 * Drives a Screen through its public calls and reads back cells, cursor, attribute and change
 * counters, so the expected values here are the working rules for wrapping, scrolling, colour and
 * width changes. A typical test positions the cursor, prints, then compares cells and the cursor,
 * because the cursor may rest one column past the edge. Rows and columns count from 1. Cases that
 * could disturb each other build their own Screen; the rest share the fixture's 40-column one,
 * whose state carries over from call to call within a test.
 */
#include "console/screen.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "support/fatal_error.h"

namespace tavlik::console {
namespace {

using support::FatalError;
using support::FatalKind;

std::string rowText(const Screen& screen, int row, int from, int count) {
    std::string text;
    for (int column = from; column < from + count; ++column) {
        text += static_cast<char>(screen.cell(row, column).code);
    }
    return text;
}

// Needs a FatalError of the right kind, not just any exception: another type passes through the
// catch and fails the test in the framework. FAIL returns from this helper only, so the caller
// goes on to its state checks even when nothing was thrown.
void expectIllegal(auto&& call) {
    try {
        call();
        FAIL() << "expected Illegal function call";
    } catch (const FatalError& error) {
        EXPECT_EQ(error.kind(), FatalKind::IllegalFunctionCall);
    }
}

// The switch to 40 columns is itself a first mode change, so each test starts with a blank screen,
// the cursor at 1,1 and a mode generation of 1.
class FortyColumns : public ::testing::Test {
protected:
    FortyColumns() { screen.setTextWidth(40); }
    Screen screen;
};

struct ColourCase {
    int foreground, background;
    std::uint8_t attribute;
};

TEST(ScreenColour, AttributeFollowsBlinkBackgroundForeground) {
    // Foreground bit 16 becomes the blink bit 128, the low four bits stay in place, and the
    // background keeps only its low three bits, shifted left by four. So 26 gives 128 + 10 = 138,
    // background 9 gives 1 * 16 = 16, and 31 on 15 gives 128 + 112 + 15 = 255.
    const ColourCase cases[] = {{26, 0, 138}, {20, 0, 132},  {15, 0, 15}, {7, 0, 7},
                                {0, 9, 16},   {31, 15, 255}, {16, 8, 128}};
    for (const auto& each : cases) {
        Screen screen;
        screen.setColour(each.foreground, each.background);
        EXPECT_EQ(screen.attribute(), each.attribute) << each.foreground << "/" << each.background;
    }
}

TEST(ScreenColour, OutOfRangeIsIllegalAndKeepsColour) {
    const std::pair<int, int> bad[] = {{32, 0}, {0, 16}, {-1, 0}, {0, -1}};
    for (const auto& [foreground, background] : bad) {
        Screen screen;
        // A new screen has attribute 7, so starting from 14 shows both a partly applied colour and
        // a fall back to the default.
        screen.setColour(14, 0);
        // Copied into the lambda: Clang 14 cannot capture structured bindings.
        expectIllegal([&, f = foreground, b = background] { screen.setColour(f, b); });
        EXPECT_EQ(screen.attribute(), 14);
    }
}

TEST(ScreenColour, ExistingCellsKeepTheirAttribute) {
    Screen screen;
    screen.printText("A", false);
    screen.setColour(10, 0);
    screen.printText("B", false);
    EXPECT_EQ(screen.cell(1, 1), (Cell{'A', 7}));
    EXPECT_EQ(screen.cell(1, 2), (Cell{'B', 10}));
}

// Wrapping is deferred: filling column 40 leaves the cursor at 41 on the same row, and only the
// next printed character moves to the row below. Code that reads the cursor column must therefore
// accept width + 1.
TEST_F(FortyColumns, TextEndingInLastColumnLeavesCursorPastIt) {
    screen.moveCursor(3, 39);
    screen.printText("AB", false);
    EXPECT_EQ(rowText(screen, 3, 39, 2), "AB");
    EXPECT_EQ(screen.cursorRow(), 3);
    EXPECT_EQ(screen.cursorColumn(), 41);
    screen.printText("C", false);
    EXPECT_EQ(screen.cell(4, 1).code, 'C');
    EXPECT_EQ(screen.cursorColumn(), 2);
}

// From column 37 there is room for four characters. Five do not fit but would fit on a whole row,
// so the text moves down unsplit and the columns left over stay blank.
TEST_F(FortyColumns, TextLongerThanRoomLeftStartsOnNextRow) {
    screen.moveCursor(5, 37);
    screen.printText("ABCDE", false);
    EXPECT_EQ(rowText(screen, 5, 37, 4), "    ");
    EXPECT_EQ(rowText(screen, 6, 1, 5), "ABCDE");
    EXPECT_EQ(screen.cursorColumn(), 6);
}

TEST_F(FortyColumns, TextThatExactlyFitsStaysOnRow) {
    screen.moveCursor(5, 37);
    screen.printText("ABCD", false);
    EXPECT_EQ(rowText(screen, 5, 37, 4), "ABCD");
    EXPECT_EQ(screen.cursorColumn(), 41);
}

// Text wider than the screen can't be kept whole, so it fills row 1 with 40 characters and puts
// the other 5 on row 2, leaving the cursor at column 6.
TEST_F(FortyColumns, TextLongerThanARowWrapsCharacterByCharacter) {
    screen.printText(std::string(45, 'x'), false);
    EXPECT_EQ(rowText(screen, 1, 1, 40), std::string(40, 'x'));
    EXPECT_EQ(rowText(screen, 2, 1, 6), "xxxxx ");
    EXPECT_EQ(screen.cursorRow(), 2);
    EXPECT_EQ(screen.cursorColumn(), 6);
}

TEST_F(FortyColumns, EmptyTextWithEndLineOnlyEndsTheLine) {
    screen.moveCursor(7, 20);
    screen.printText("", false);
    EXPECT_EQ(screen.cursorColumn(), 20);
    screen.printText("", true);
    EXPECT_EQ(screen.cursorRow(), 8);
    EXPECT_EQ(screen.cursorColumn(), 1);
}

// Ending a line on row 24 or on row 25 has the same effect: rows 1 to 24 move up by one, row 25
// stays put, and the cursor lands at 24,1. From row 25 the cursor thus goes back up into the
// scrolling area.
TEST_F(FortyColumns, EndLineOnBottomRowsScrollsTextWindowOnly) {
    for (const int startRow : {24, 25}) {
        Screen model;
        model.setTextWidth(40);
        model.moveCursor(1, 1);
        model.printText("top", false);
        model.moveCursor(2, 1);
        model.printText("second", false);
        model.moveCursor(25, 1);
        model.printText("status", false);
        model.setColour(1, 2);
        model.moveCursor(startRow, 10);
        model.printText("end", true);
        EXPECT_EQ(rowText(model, 1, 1, 6), "second") << startRow;
        EXPECT_EQ(rowText(model, 25, 1, 6), "status") << startRow;
        // Background 2 and foreground 1 give 2 * 16 + 1 = 0x21, which proves the blank takes the
        // colour set just before the scroll and not that of the text above.
        EXPECT_EQ(model.cell(24, 1), (Cell{32, 0x21})) << "new row blank in current colour";
        if (startRow == 24) {
            EXPECT_EQ(rowText(model, 23, 10, 3), "end");
        }
        EXPECT_EQ(model.cursorRow(), 24);
        EXPECT_EQ(model.cursorColumn(), 1);
    }
}

TEST_F(FortyColumns, ClearScreenBlanksRowsOneToTwentyFourInCurrentColour) {
    screen.moveCursor(25, 1);
    screen.printText("kept", false);
    screen.moveCursor(10, 10);
    screen.printText("gone", false);
    screen.setColour(4, 1);
    screen.clearScreen();
    EXPECT_EQ(screen.cell(10, 10), (Cell{32, 0x14}));
    EXPECT_EQ(screen.cell(24, 40), (Cell{32, 0x14}));
    // Row 25 lies outside the cleared area, as it does for scrolling; a change of width does blank
    // it.
    EXPECT_EQ(rowText(screen, 25, 1, 4), "kept");
    EXPECT_EQ(screen.cursorRow(), 1);
    EXPECT_EQ(screen.cursorColumn(), 1);
}

// The colour survives the switch and is used for the blanks, so cell 25,1 holds a space with
// attribute 14.
TEST(ScreenWidth, FirstSwitchBlanksAllRowsAndHomesCursor) {
    Screen screen;
    EXPECT_EQ(screen.width(), 80);
    screen.moveCursor(25, 80);
    screen.printText("x", false);
    screen.setColour(14, 0);
    screen.setTextWidth(40);
    EXPECT_EQ(screen.width(), 40);
    EXPECT_EQ(screen.cell(25, 1), (Cell{32, 14}));
    EXPECT_EQ(screen.cursorRow(), 1);
    EXPECT_EQ(screen.cursorColumn(), 1);
    EXPECT_EQ(screen.attribute(), 14);
    EXPECT_EQ(screen.modeGeneration(), 1u);
}

// The fixture has already switched once, so a generation still at 1 shows that asking for the
// current width is not counted as a mode change.
TEST_F(FortyColumns, SecondSwitchToSameWidthChangesNothing) {
    screen.moveCursor(12, 30);
    screen.printText("stay", false);
    screen.setColour(26, 0);
    screen.setTextWidth(40);
    EXPECT_EQ(rowText(screen, 12, 30, 4), "stay");
    EXPECT_EQ(screen.cursorColumn(), 34);
    EXPECT_EQ(screen.attribute(), 138);
    EXPECT_EQ(screen.modeGeneration(), 1u);
}

TEST(ScreenWidth, OnlyFortyAndEightyAreAllowed) {
    for (const int columns : {0, 39, 41, 79, 81, -40}) {
        Screen screen;
        expectIllegal([&] { screen.setTextWidth(columns); });
        EXPECT_EQ(screen.width(), 80);
    }
}

TEST_F(FortyColumns, MoveCursorLimits) {
    screen.moveCursor(25, 40);
    EXPECT_EQ(screen.cursorRow(), 25);
    EXPECT_EQ(screen.cursorColumn(), 40);
    const std::pair<int, int> bad[] = {{26, 1}, {0, 1}, {1, 41}, {1, 0}, {-1, 5}};
    for (const auto& [row, column] : bad) {
        expectIllegal([&, r = row, c = column] { screen.moveCursor(r, c); });
        EXPECT_EQ(screen.cursorRow(), 25) << row << "," << column;
    }
}

TEST(ScreenCursor, EightyColumnsAllowsColumnEighty) {
    Screen screen;
    screen.moveCursor(1, 80);
    EXPECT_EQ(screen.cursorColumn(), 80);
    expectIllegal([&] { screen.moveCursor(1, 81); });
}

// A minus sign takes one of the four places: -999 just fits, while -1000 needs five and is printed
// in full behind a percent sign. The cursor advances by the real length, so an overflowing field
// pushes later output to the right.
TEST_F(FortyColumns, PrintFieldFormsFourPlacesOrPercentOverflow) {
    const std::pair<int, std::string> cases[] = {{0, "   0"},       {3, "   3"},       {42, "  42"},
                                                 {9999, "9999"},    {-5, "  -5"},      {-999, "-999"},
                                                 {10000, "%10000"}, {-1000, "%-1000"}, {-32768, "%-32768"}};
    for (const auto& [value, text] : cases) {
        Screen model;
        model.setTextWidth(40);
        model.moveCursor(2, 10);
        model.printField(value, "####");
        EXPECT_EQ(rowText(model, 2, 10, static_cast<int>(text.size())), text) << value;
        EXPECT_EQ(model.cursorRow(), 2);
        EXPECT_EQ(model.cursorColumn(), 10 + static_cast<int>(text.size())) << value;
    }
}

// Padding counts towards the length: three columns are left from 38, so the four-character field
// moves to row 5 with its leading spaces.
TEST_F(FortyColumns, PrintFieldWrapsLikePrintText) {
    screen.moveCursor(4, 38);
    screen.printField(7, "####");
    EXPECT_EQ(rowText(screen, 5, 1, 4), "   7");
}

// Which rows each operation marks as changed (1..25), and whether the total moves on.
TEST_F(FortyColumns, ChangeCountsFollowWhatTheScreenShows) {
    // Compares the row counters before and after one operation and returns a '+' or '.' per row.
    // It also checks that the total moves exactly when some row does, so a reader can poll the
    // total first and skip the rows if it is unchanged.
    auto changedRows = [&](auto&& operation) {
        std::array<std::uint64_t, Screen::kRows> before{};
        for (int row = 1; row <= Screen::kRows; ++row) before[row - 1] = screen.rowChanges(row);
        const std::uint64_t total = screen.changes();
        operation();
        std::string rows;
        for (int row = 1; row <= Screen::kRows; ++row) rows += screen.rowChanges(row) != before[row - 1] ? '+' : '.';
        EXPECT_EQ(screen.changes() != total, rows.find('+') != std::string::npos) << rows;
        return rows;
    };
    const std::string none(25, '.');
    EXPECT_EQ(changedRows([&] { screen.moveCursor(3, 39); }), none);
    EXPECT_EQ(changedRows([&] { screen.printText("ab", false); }), "..+" + std::string(22, '.'));
    EXPECT_EQ(changedRows([&] { screen.printText("c", false); }), "...+" + std::string(21, '.'));
    screen.moveCursor(3, 39);
    // A row counts as changed only if a cell's glyph or attribute differs, so reprinting identical
    // cells leaves the counters alone.
    EXPECT_EQ(changedRows([&] { screen.printText("ab", false); }), none) << "the same cells again";
    EXPECT_EQ(changedRows([&] { screen.setColour(14, 0); }), none);
    screen.moveCursor(3, 39);
    EXPECT_EQ(changedRows([&] { screen.printText("ab", false); }), "..+" + std::string(22, '.'))
        << "the same glyphs in a new colour";
    EXPECT_EQ(changedRows([&] { screen.printText("d", false); }), "...+" + std::string(21, '.')) << "after the wrap";
    screen.moveCursor(24, 1);
    // Scrolling and clearing mark all 24 rows without comparing contents: most rows here are blank
    // before and after the scroll, and row 24 is already blank in colour 14 when the clear runs.
    EXPECT_EQ(changedRows([&] { screen.printText("", true); }), std::string(24, '+') + ".") << "a scroll";
    EXPECT_EQ(changedRows([&] { screen.clearScreen(); }), std::string(24, '+') + ".");
    Screen eighty;
    const std::uint64_t before = eighty.changes();
    eighty.setTextWidth(40);
    for (int row = 1; row <= Screen::kRows; ++row) EXPECT_GT(eighty.rowChanges(row), 0u) << row;
    EXPECT_NE(eighty.changes(), before);
}

// The explicit lengths keep the embedded zero bytes, which a plain literal would cut off. Bytes
// from 0x80 up must pass through unchanged, so a locale-aware conversion could break the last
// case.
TEST(UpperCase, ChangesOnlyAsciiLowercase) {
    const std::pair<std::string, std::string> cases[] = {{"y", "Y"},
                                                         {"", ""},
                                                         {"Play again?", "PLAY AGAIN?"},
                                                         {std::string("\0H", 2), std::string("\0H", 2)},
                                                         {std::string("\0a", 2), std::string("\0A", 2)},
                                                         {"\x82\xe1z", "\x82\xe1Z"}};
    for (const auto& [text, expected] : cases) EXPECT_EQ(upperCase(text), expected);
}

}  // namespace
}  // namespace tavlik::console
