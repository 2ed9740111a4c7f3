// The presenter is checked by what a terminal shows after reading its bytes (libvterm, as a
// light xterm would show them), and by how many bytes each present costs.
#include "console/presenter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "console/cp437.h"
#include "console/pc_colours.h"
#include "support/vterm_screen.h"

namespace tavlik::console {
namespace {

using test_support::TerminalCell;
using test_support::VtermScreen;

constexpr int kOwnColour = -1;  // the terminal's own colour, as the reader reports it
constexpr TerminalSize kStandard{25, 80};

// A terminal window that a presenter draws into, counting what it is sent.
class Window final : public TerminalOutput {
public:
    explicit Window(TerminalSize size, std::string_view shown = {}) : terminal(size.rows, size.columns), size_(size) {
        terminal.write(shown);
    }
    void write(std::string_view bytes) override {
        terminal.write(bytes);
        sent_ += bytes.size();
        ++writes;
    }
    // Brings the window up to date with `screen`; the bytes that took.
    std::size_t present(const Screen& screen) {
        const std::size_t before = sent_;
        fits = presenter.present(screen, size_);
        return sent_ - before;
    }
    void restore(const Screen& screen) { terminal.write(presenter.restoreSequence(screen)); }
    void resize(TerminalSize size) {
        size_ = size;
        terminal.resize(size.rows, size.columns);
    }

    VtermScreen terminal;
    Presenter presenter{*this};
    bool fits = true;  // what the last present answered
    std::size_t writes = 0;

private:
    TerminalSize size_;
    std::size_t sent_ = 0;
};

void put(Screen& screen, int row, int column, int foreground, std::string_view text, int background = colour::kBlack) {
    screen.moveCursor(row, column);
    screen.setColour(foreground, background);
    screen.printText(text, false);
}

Screen fortyColumns() {
    Screen screen;
    screen.setTextWidth(40);
    return screen;
}

std::string sizeText(TerminalSize size) { return std::to_string(size.rows) + " x " + std::to_string(size.columns); }

std::string trimmed(const std::string& text) {
    const auto end = text.find_last_not_of(' ');
    return end == std::string::npos ? std::string() : text.substr(0, end + 1);
}

std::string describe(const TerminalCell& cell) {
    std::string out = "'";
    test_support::appendUtf8(out, cell.glyph);
    return out + "' colour " + std::to_string(cell.colour) + " on " + std::to_string(cell.background) +
           (cell.blink ? " blinking" : "");
}

// Where game cell (1, 1) is on the terminal (0-based), and how many terminal columns a cell takes.
struct Placement {
    int top = 0, left = 0, scale = 2;
};

TerminalCell gameCell(const VtermScreen& terminal, int row, int column, int half = 0, Placement at = {}) {
    return terminal.cell(at.top + row - 1, at.left + (column - 1) * at.scale + half);
}

// The medium and dark shades and the full block fill their cell edge to edge.
const std::set<int> kCodesFillingBothHalves = {177, 178, 219};

// Every cell of the screen as the terminal shows it: the glyph in its colour, blinking or
// not, on its background; at double width block glyphs in both halves, any other glyph in
// the left half with a blank right half on the same background. Blanks show only their
// background. Rows below the window are not looked at.
::testing::AssertionResult shows(const VtermScreen& terminal, const Screen& screen, Placement at = {}) {
    for (int row = 1; row <= Screen::kRows && at.top + row <= terminal.rows(); ++row) {
        for (int column = 1; column <= screen.width(); ++column) {
            const Cell& wanted = screen.cell(row, column);
            const bool blank = cp437ToUnicode(wanted.code) == U' ';
            const bool fills = kCodesFillingBothHalves.contains(wanted.code);
            for (int half = 0; half < at.scale; ++half) {
                const TerminalCell shown = gameCell(terminal, row, column, half, at);
                const bool drawn = !blank && (half == 0 || fills);
                const bool same = shown.glyph == (drawn ? cp437ToUnicode(wanted.code) : U' ') &&
                                  shown.background == ((wanted.attribute >> 4) & 7) &&
                                  (!drawn || (shown.colour == (wanted.attribute & 15) &&
                                              shown.blink == ((wanted.attribute & 0x80) != 0)));
                if (!same) {
                    return ::testing::AssertionFailure()
                           << "game cell (" << row << ", " << column << ") half " << half << " shows "
                           << describe(shown) << " for code " << int{wanted.code} << " attribute "
                           << int{wanted.attribute} << "\n"
                           << terminal.dump();
                }
            }
        }
    }
    return ::testing::AssertionSuccess();
}

// Nothing shows on the terminal's own background: every cell of the window is black.
::testing::AssertionResult allBlack(const VtermScreen& terminal) {
    for (int row = 0; row < terminal.rows(); ++row) {
        for (int column = 0; column < terminal.columns(); ++column) {
            if (terminal.cell(row, column).background != colour::kBlack) {
                return ::testing::AssertionFailure()
                       << "(" << row << ", " << column << ") shows " << describe(terminal.cell(row, column));
            }
        }
    }
    return ::testing::AssertionSuccess();
}

int glyphsShown(const VtermScreen& terminal) {
    int glyphs = 0;
    for (int row = 0; row < terminal.rows(); ++row) {
        for (int column = 0; column < terminal.columns(); ++column) {
            glyphs += terminal.cell(row, column).glyph != U' ';
        }
    }
    return glyphs;
}

// The terminal row whose text, without trailing blanks, is `text`; -1 when none is.
int rowShowing(const VtermScreen& terminal, const std::string& text) {
    for (int row = 0; row < terminal.rows(); ++row) {
        if (trimmed(terminal.rowText(row)) == text) return row;
    }
    return -1;
}

bool noticeShown(const VtermScreen& terminal) {
    for (int row = 0; row < terminal.rows(); ++row) {
        if (terminal.rowText(row).find("This window is too small.") != std::string::npos) return true;
    }
    return false;
}

// What the shell prints next, at the cursor, shows in the terminal's own colours.
::testing::AssertionResult promptInOwnColours(VtermScreen& terminal) {
    const test_support::CursorPosition at = terminal.cursor();
    terminal.write("$");
    const TerminalCell prompt = terminal.cell(at.row, at.column);
    if (prompt.colour == kOwnColour && prompt.background == kOwnColour && !prompt.blink) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "the prompt shows " << describe(prompt);
}

// ---- The game screen on the alternate screen ----

class GameWindow : public ::testing::Test {
protected:
    GameWindow() { window.present(screen); }
    Screen screen = fortyColumns();
    Window window{kStandard, "$ tavlik\r\n"};
};

TEST_F(GameWindow, FirstWidthChangeMovesToAnAlternateScreenPaintedBlack) {
    EXPECT_TRUE(window.terminal.alternateScreen());
    EXPECT_TRUE(window.presenter.onAlternateScreen());
    EXPECT_TRUE(allBlack(window.terminal));
    EXPECT_EQ(glyphsShown(window.terminal), 0) << window.terminal.dump();
    EXPECT_EQ(window.writes, 1u);
}

TEST_F(GameWindow, BlockGlyphsFillBothHalvesOthersOnlyTheLeft) {
    struct Case {
        std::uint8_t code;
        char32_t left, right;
    };
    const Case cases[] = {
        {glyph::kDarkShade, U'\u2593', U'\u2593'}, {glyph::kMediumShade, U'\u2592', U'\u2592'},
        {glyph::kFullBlock, U'\u2588', U'\u2588'}, {glyph::kMiddleDot, U'\u00B7', U' '},
        {glyph::kBlackSquare, U'\u25A0', U' '},    {'@', U'@', U' '},
    };
    // On blue, so a right half in the wrong colours shows; a black cell between each two.
    for (int i = 0; i < std::ssize(cases); ++i) {
        const std::string code(1, static_cast<char>(cases[i].code));
        put(screen, 6, 1 + 2 * i, colour::kYellow, code, colour::kBlue);
    }
    window.present(screen);
    for (int i = 0; i < std::ssize(cases); ++i) {
        const TerminalCell left = gameCell(window.terminal, 6, 1 + 2 * i);
        const TerminalCell right = gameCell(window.terminal, 6, 1 + 2 * i, 1);
        EXPECT_EQ(left.glyph, cases[i].left) << i;
        EXPECT_EQ(right.glyph, cases[i].right) << i;
        EXPECT_EQ(left.colour, colour::kYellow) << i;
        EXPECT_EQ(right.colour, colour::kYellow) << i;
        EXPECT_EQ(left.background, colour::kBlue) << i;
        EXPECT_EQ(right.background, colour::kBlue) << i;
    }
    EXPECT_TRUE(shows(window.terminal, screen));
}

// All 256 codes at double width, each on blue beside black cells: only the three block
// glyphs are drawn in the right half too.
TEST_F(GameWindow, EveryCodeIsDrawnInTheLeftHalfOrBothHalves) {
    for (int code = 0; code < 256; ++code) {
        const int place = code * 2;
        put(screen, 1 + place / 40, 1 + place % 40, colour::kYellow, std::string(1, static_cast<char>(code)),
            colour::kBlue);
    }
    window.present(screen);
    EXPECT_TRUE(shows(window.terminal, screen));
}

// Every foreground, with and without blink, each on a background of its own; blinking and
// steady cells alternate along the row, so each colour must undo the one before.
TEST_F(GameWindow, PcColoursBlinkAndBackgroundsShowAsSet) {
    for (int foreground = 0; foreground < 32; ++foreground) {
        put(screen, 1, 1 + 2 * (foreground % 16) + foreground / 16, foreground, "#", (foreground + 1) % 8);
    }
    window.present(screen);
    for (int foreground = 0; foreground < 32; ++foreground) {
        const int column = 1 + 2 * (foreground % 16) + foreground / 16;
        const TerminalCell cell = gameCell(window.terminal, 1, column);
        EXPECT_EQ(cell.glyph, U'#') << foreground;
        EXPECT_EQ(cell.colour, foreground % 16) << foreground;
        EXPECT_EQ(cell.blink, foreground >= 16) << foreground;
        EXPECT_EQ(cell.background, (foreground + 1) % 8) << foreground;
        EXPECT_EQ(gameCell(window.terminal, 1, column, 1).background, (foreground + 1) % 8) << foreground;
    }
}

TEST_F(GameWindow, BlankingACellClearsBothHalves) {
    put(screen, 4, 4, colour::kYellow, "\xdb");
    window.present(screen);
    put(screen, 4, 4, colour::kLightGrey, " ");
    window.present(screen);
    EXPECT_EQ(glyphsShown(window.terminal), 0) << window.terminal.dump();
    EXPECT_TRUE(allBlack(window.terminal));
}

// Between two changed cells the presenter may write blanks instead of moving the cursor; what
// lies between must still show as it was: a glyph, or a blank on another background.
TEST_F(GameWindow, CellsBetweenChangesKeepWhatTheyShow) {
    put(screen, 7, 2, colour::kWhite, "X");
    put(screen, 7, 4, colour::kLightGrey, " ", colour::kBlue);
    window.present(screen);
    for (const int column : {1, 3, 5, 8}) put(screen, 7, column, colour::kLightGrey, "o");
    window.present(screen);
    EXPECT_TRUE(shows(window.terminal, screen));
}

// "G O T C H A" changes colour sixty times a second: each pass sends that row and nothing else.
TEST_F(GameWindow, ColourChangeOfOneRowSendsThatRowAlone) {
    put(screen, 4, 15, colour::kBlue, "G O T C H A");
    put(screen, 20, 17, colour::kLightGrey, "Company");
    window.present(screen);
    window.terminal.takeDamagedRows();
    put(screen, 4, 15, colour::kGreen, "G O T C H A");
    const std::size_t bytes = window.present(screen);
    EXPECT_EQ(window.terminal.takeDamagedRows(), std::vector<int>{3});
    EXPECT_TRUE(shows(window.terminal, screen));
    // One cursor move, one colour and the row's 22 terminal columns.
    EXPECT_LE(bytes, 48u);
}

// What a present costs after the screen was shown once; each present is one write at most,
// and the terminal shows the screen after it.
TEST(PresenterBytes, EachPresentSendsLittleMoreThanWhatChanged) {
    struct Case {
        const char* what;
        std::function<void(Screen&)> change;
        std::size_t most;
    };
    const Case cases[] = {
        {"nothing changed", [](Screen&) {}, 0},
        {"one cell", [](Screen& s) { put(s, 5, 14, colour::kYellow, "@"); }, 23},
        // The colour is sent once for the first three: a colour per cell would take 54.
        {"four cells in two colours",
         [](Screen& s) {
             put(s, 3, 1, colour::kRed, "abc");
             put(s, 3, 4, colour::kLightRed, "d");
         },
         40},
        // Two blanks between cost four bytes written again, a cursor move six.
        {"two cells two blanks apart", [](Screen& s) { put(s, 7, 1, colour::kLightGrey, "a  b"); }, 24},
        // A cursor move over the long gap: writing its 18 blank cells again would take 56.
        {"two cells far apart",
         [](Screen& s) {
             put(s, 7, 1, colour::kLightGrey, "a");
             put(s, 7, 20, colour::kLightGrey, "c");
         },
         32},
        {"every cell, a colour a row",
         [](Screen& s) {
             for (int row = 1; row <= Screen::kRows; ++row) {
                 put(s, row, 1, 1 + row % 15, std::string(40, static_cast<char>('A' + row)));
             }
         },
         2500},
    };
    for (const Case& tested : cases) {
        Screen screen = fortyColumns();
        Window window(kStandard);
        window.present(screen);
        const std::size_t writesBefore = window.writes;
        tested.change(screen);
        const std::size_t bytes = window.present(screen);
        EXPECT_LE(bytes, tested.most) << tested.what;
        EXPECT_EQ(window.writes - writesBefore, bytes > 0 ? 1u : 0u) << tested.what;
        EXPECT_TRUE(shows(window.terminal, screen)) << tested.what;
    }
}

// Where the 40-column screen goes: square double-width cells when the window has 80 columns,
// centred, at the top when it has fewer than 25 rows; single width, centred, on 40..79 columns.
TEST(PresenterLayout, TheScreenIsPlacedForTheWindow) {
    struct Case {
        TerminalSize window;
        Placement at;
        int lastRow = 0;  // where the bottom-right cell is drawn: 20 when the window has fewer than 25 rows
    };
    const Case cases[] = {
        {{25, 80}, {0, 0, 2}, 25},  {{24, 80}, {0, 0, 2}, 20},  {{30, 100}, {2, 10, 2}, 25}, {{27, 81}, {1, 0, 2}, 25},
        {{25, 79}, {0, 19, 1}, 25}, {{25, 60}, {0, 10, 1}, 25}, {{24, 60}, {0, 10, 1}, 20},  {{25, 40}, {0, 0, 1}, 25},
    };
    for (const Case& tested : cases) {
        const std::string size = sizeText(tested.window);
        Screen screen = fortyColumns();
        put(screen, 1, 1, colour::kLightGrey, "A");
        put(screen, tested.lastRow, 40, colour::kYellow, "\xdb");
        Window window(tested.window);
        window.present(screen);
        EXPECT_TRUE(window.fits) << size;
        EXPECT_TRUE(shows(window.terminal, screen, tested.at)) << size;
        EXPECT_EQ(glyphsShown(window.terminal), tested.at.scale + 1) << size << "\n" << window.terminal.dump();
        EXPECT_TRUE(allBlack(window.terminal)) << size;
    }
}

TEST_F(GameWindow, ResizeRepaintsAtTheNewPlace) {
    put(screen, 1, 1, colour::kLightGrey, "A");
    window.present(screen);
    window.resize({27, 82});
    window.present(screen);
    EXPECT_TRUE(shows(window.terminal, screen, {1, 1, 2}));
    EXPECT_EQ(glyphsShown(window.terminal), 1) << window.terminal.dump();
    EXPECT_TRUE(allBlack(window.terminal));
}

// Ctrl+Z gives the terminal back; after the continue the game is drawn again in full.
TEST_F(GameWindow, ResumeReentersTheAlternateScreenAndRedraws) {
    put(screen, 1, 1, colour::kLightGrey, "A");
    window.present(screen);
    window.restore(screen);
    ASSERT_FALSE(window.terminal.alternateScreen());
    window.presenter.resume();
    window.present(screen);
    EXPECT_TRUE(window.terminal.alternateScreen());
    EXPECT_TRUE(shows(window.terminal, screen));
    EXPECT_TRUE(allBlack(window.terminal));
}

TEST(PresenterRestore, TheShellGetsItsScreenCursorAndColoursBack) {
    Window window(kStandard, std::string("$ tavlik\r\n") + std::string(kTakeTerminal));
    Screen screen = fortyColumns();
    window.present(screen);
    put(screen, 5, 14, colour::kYellow + colour::kBlink, "@");
    window.present(screen);
    EXPECT_FALSE(window.terminal.cursorVisible()) << "presenting never shows the cursor";
    window.restore(screen);
    EXPECT_FALSE(window.terminal.alternateScreen());
    EXPECT_TRUE(window.terminal.cursorVisible());
    EXPECT_EQ(trimmed(window.terminal.rowText(0)), "$ tavlik");
    EXPECT_EQ(window.terminal.cursor().row, 1);
    EXPECT_EQ(window.terminal.cursor().column, 0);
    EXPECT_TRUE(promptInOwnColours(window.terminal));
}

// ---- Windows too small for the screen ----

TEST(PresenterWindow, TooSmallShowsANoticeThenRedrawsEverythingWhenLarger) {
    Screen screen = fortyColumns();
    put(screen, 20, 1, colour::kLightGrey, "Hi");
    Window window({19, 80});
    window.present(screen);
    EXPECT_FALSE(window.fits);
    const int first = rowShowing(window.terminal, std::string(27, ' ') + "This window is too small.");
    ASSERT_GE(first, 0) << "centred across 80 columns\n" << window.terminal.dump();
    // The rows in use, at single width.
    EXPECT_EQ(window.terminal.rowText(first + 1),
              std::string(24, ' ') + "Please make it at least 40 x 20." + std::string(24, ' '));
    EXPECT_LE(std::abs(first - (19 - 2 - first)), 1) << "centred down the window";
    EXPECT_EQ(glyphsShown(window.terminal), 21 + 25) << "the notice alone";
    EXPECT_TRUE(allBlack(window.terminal));

    EXPECT_EQ(window.present(screen), 0u) << "the notice is not sent again";
    EXPECT_FALSE(window.fits);

    window.resize(kStandard);
    window.present(screen);
    EXPECT_TRUE(window.fits);
    EXPECT_TRUE(shows(window.terminal, screen));
    EXPECT_EQ(glyphsShown(window.terminal), 2) << window.terminal.dump();
    EXPECT_TRUE(allBlack(window.terminal));
}

// A notice that cannot fit whole says what it can, each line whole, the size first: never a cut
// line that names a wrong size or none.
TEST(PresenterWindow, ANoticeThatCannotFitSaysWhatItCanTheSizeFirst) {
    struct Case {
        TerminalSize window;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {{19, 32}, {"This window is too small.", "Please make it at least 40 x 20."}},
        {{19, 30}, {"This window is too small.", "Make it at least 40 x 20."}},
        {{10, 20}, {"Window too small.", "At least 40 x 20."}},
        {{5, 10}, {"Too small.", "40 x 20"}},
        {{3, 6}, {"40x20"}},
        {{1, 80}, {"Please make it at least 40 x 20."}},
        {{1, 12}, {"40 x 20"}},
        {{2, 4}, {}},
    };
    for (const Case& tested : cases) {
        Screen screen = fortyColumns();
        put(screen, 20, 1, colour::kLightGrey, "Hi");
        Window window(tested.window);
        window.present(screen);
        EXPECT_FALSE(window.fits);
        std::vector<std::string> shown;
        for (int row = 0; row < window.terminal.rows(); ++row) {
            const std::string text = trimmed(window.terminal.rowText(row));
            if (!text.empty()) shown.push_back(text.substr(text.find_first_not_of(' ')));
        }
        EXPECT_EQ(shown, tested.lines) << sizeText(tested.window) << "\n" << window.terminal.dump();
    }
}

// The window needs the full width and the rows down to the last one that shows anything: a
// glyph, or a background other than black.
TEST(PresenterWindow, RowsInUseDecideWhetherTheScreenFits) {
    struct Case {
        TerminalSize window;
        int row = 0;         // where something is shown
        int background = 0;  // of a blank shown there; 0 shows a glyph instead
        bool fits = false;
    };
    const Case cases[] = {
        {{24, 80}, 20, 0, true},  {{20, 80}, 20, 0, true}, {{19, 80}, 20, 0, false}, {{24, 80}, 25, 0, false},
        {{19, 80}, 20, 1, false}, {{20, 39}, 1, 0, false}, {{20, 40}, 1, 0, true},
    };
    for (const Case& tested : cases) {
        Screen screen = fortyColumns();
        put(screen, tested.row, 3, colour::kLightGrey, tested.background == 0 ? "x" : " ", tested.background);
        // A blank in black, below everything, asks for no rows; nor does a blinking one.
        put(screen, 25, 1, colour::kLightGrey + colour::kBlink, " ");
        Window window(tested.window);
        window.present(screen);
        const std::string what = sizeText(tested.window) + ", row " + std::to_string(tested.row);
        EXPECT_EQ(window.fits, tested.fits) << what;
        EXPECT_EQ(noticeShown(window.terminal), !tested.fits) << what << "\n" << window.terminal.dump();
    }
}

TEST(PresenterWindow, AScreenThatGrowsPastTheWindowShowsTheNoticeAgain) {
    Screen screen = fortyColumns();
    Window window({19, 80});
    window.present(screen);
    ASSERT_TRUE(window.fits);
    put(screen, 20, 1, colour::kLightGrey, "x");
    window.present(screen);
    EXPECT_FALSE(window.fits);
    EXPECT_TRUE(noticeShown(window.terminal));
    put(screen, 20, 1, colour::kLightGrey, " ");
    window.present(screen);
    EXPECT_TRUE(window.fits);
    EXPECT_EQ(glyphsShown(window.terminal), 0) << "the notice is gone\n" << window.terminal.dump();
    put(screen, 20, 1, colour::kLightGrey, "y");
    window.present(screen);
    EXPECT_FALSE(window.fits);
    EXPECT_TRUE(noticeShown(window.terminal));
}

// ---- The start-up screen, on the terminal's normal screen ----

// The shell's screen when the program starts: earlier output, the cursor below the command.
const std::vector<std::string> kShellLines = {"$ ls", "notes.txt", "$ tavlik /D50"};

std::string shellScreen(int blankRowsAbove = 0) {
    std::string shown(static_cast<std::size_t>(blankRowsAbove), '\n');
    for (const std::string& line : kShellLines) shown += line + "\r\n";
    return shown;
}

// The shell's lines are still on the terminal, the last on `row`, or scrolled into its history.
::testing::AssertionResult shellLinesKept(const VtermScreen& terminal, int row) {
    std::vector<std::string> seen;
    for (const std::string& line : terminal.history()) seen.push_back(trimmed(line));
    for (int each = 0; each < terminal.rows(); ++each) seen.push_back(trimmed(terminal.rowText(each)));
    const auto found = std::search(seen.begin(), seen.end(), kShellLines.begin(), kShellLines.end());
    if (found == seen.end()) {
        return ::testing::AssertionFailure() << "the shell's lines are lost\n" << terminal.dump();
    }
    if (row >= 0 && trimmed(terminal.rowText(row)) != kShellLines.back()) {
        return ::testing::AssertionFailure() << "the command is not on row " << row << "\n" << terminal.dump();
    }
    return ::testing::AssertionSuccess();
}

// A fatal error report comes out below the command line, as ordinary program output does,
// scrolling the terminal when the command was on its last row.
TEST(PresenterStartUpText, FatalReportComesOutBelowTheCommandLine) {
    for (const int blankRowsAbove : {0, 30}) {
        Window window({24, 80}, shellScreen(blankRowsAbove));
        const int command = window.terminal.cursor().row - 1;
        Screen screen;
        screen.printText("", true);
        screen.printText("Overflow in start-up", true);
        screen.printText("", true);
        screen.printText("Hit any key", false);
        window.present(screen);
        const int report = rowShowing(window.terminal, "Overflow in start-up");
        ASSERT_GE(report, 0) << window.terminal.dump();
        EXPECT_TRUE(shellLinesKept(window.terminal, report - 2)) << blankRowsAbove;
        if (blankRowsAbove == 0) {
            EXPECT_EQ(report, command + 2);
        }
        EXPECT_EQ(window.terminal.rowText(report + 2).substr(0, 11), "Hit any key");
        EXPECT_EQ(window.terminal.cell(report, 0).colour, colour::kLightGrey);
        EXPECT_EQ(window.terminal.cell(report, 0).background, colour::kBlack);
        EXPECT_EQ(window.terminal.cell(report + 1, 0).background, kOwnColour)
            << "rows the report opens are in the terminal's own colours";

        screen.printText("", true);
        window.restore(screen);
        EXPECT_EQ(window.terminal.cursor().row, rowShowing(window.terminal, "Hit any key") + 1)
            << "the prompt comes below the report";
        EXPECT_EQ(window.terminal.cursor().column, 0);
        EXPECT_TRUE(window.terminal.cursorVisible());
        EXPECT_TRUE(promptInOwnColours(window.terminal));
    }
}

TEST(PresenterStartUpText, ChangesAboveAreMadeWhereTheTextIs) {
    Window window({24, 80}, shellScreen());
    const int first = window.terminal.cursor().row;
    Screen screen;
    put(screen, 3, 1, colour::kLightGrey, "abc");
    window.present(screen);
    put(screen, 1, 5, colour::kLightGrey, "x");
    window.present(screen);
    EXPECT_EQ(window.terminal.cell(first, 4).glyph, U'x') << window.terminal.dump();
    EXPECT_EQ(trimmed(window.terminal.rowText(first + 2)), "abc");
    EXPECT_TRUE(shellLinesKept(window.terminal, first - 1));
}

// Text that has scrolled off the top of a short window is out of reach: changes to it are
// not drawn over what the window shows now.
TEST(PresenterStartUpText, RowsScrolledOffTheTopAreLeftAlone) {
    Window window({5, 80});
    Screen screen;
    for (int line = 1; line <= 8; ++line) screen.printText("row " + std::to_string(line), line < 8);
    window.present(screen);
    put(screen, 2, 1, colour::kLightGrey, "XXXX");
    window.present(screen);
    for (int row = 0; row < 5; ++row) {
        EXPECT_EQ(trimmed(window.terminal.rowText(row)), "row " + std::to_string(row + 4)) << window.terminal.dump();
    }
}

TEST(PresenterStartUpText, LevelSetupGoesStraightToTheAlternateScreenLeavingTheShellsAlone) {
    Window window(kStandard, shellScreen());
    Screen screen;
    screen.clearScreen();
    screen.setTextWidth(40);
    window.present(screen);
    EXPECT_TRUE(window.terminal.alternateScreen());
    EXPECT_TRUE(window.presenter.onAlternateScreen());
    window.restore(screen);
    EXPECT_TRUE(window.terminal.history().empty()) << "nothing scrolled";
    EXPECT_TRUE(shellLinesKept(window.terminal, 2));
}

// The help screen clears the screen first: the shell's page scrolls into the terminal's
// history, and the help is drawn from the top-left corner. Here the shell's lines end on the
// window's last row, below the rows the help uses.
TEST(PresenterStartUpText, ClearStartsAFreshPageAndThePromptComesBelowTheText) {
    std::string shell = shellScreen(40);
    shell.resize(shell.size() - 2);
    Window window({30, 80}, shell);
    Screen screen;
    screen.clearScreen();
    for (int line = 1; line <= 23; ++line) screen.printText("line " + std::to_string(line), true);
    window.present(screen);
    EXPECT_FALSE(window.terminal.alternateScreen());
    EXPECT_FALSE(window.presenter.onAlternateScreen());
    EXPECT_TRUE(shellLinesKept(window.terminal, -1));
    for (int line = 1; line <= 23; ++line) {
        EXPECT_EQ(trimmed(window.terminal.rowText(line - 1)), "line " + std::to_string(line));
    }
    EXPECT_EQ(glyphsShown(window.terminal), 9 * 5 + 14 * 6) << "nothing but the page";
    window.restore(screen);
    EXPECT_EQ(window.terminal.cursor().row, 23);
    EXPECT_EQ(window.terminal.cursor().column, 0);
    EXPECT_TRUE(window.terminal.cursorVisible());
    EXPECT_TRUE(promptInOwnColours(window.terminal));
}

// On a light terminal the page must not show the terminal's own background between words or
// after short rows: every row down to the last in use is painted black across the page.
TEST(PresenterStartUpText, ClearedPageIsPaintedBlackDownToItsLastRowInUse) {
    Window window(kStandard);
    Screen screen;
    screen.clearScreen();
    screen.printText("top", true);
    screen.printText("", true);
    screen.printText("third", true);
    const auto blackAcross = [&](int row) {
        for (int column = 0; column < 80; ++column) {
            if (window.terminal.cell(row, column).background != colour::kBlack) return false;
        }
        return true;
    };
    window.present(screen);
    for (const int row : {0, 1, 2}) EXPECT_TRUE(blackAcross(row)) << row << "\n" << window.terminal.dump();
    EXPECT_EQ(window.terminal.cell(3, 0).background, kOwnColour) << "rows below the text stay as they were";
    EXPECT_EQ(trimmed(window.terminal.rowText(0)), "top");
    EXPECT_EQ(trimmed(window.terminal.rowText(2)), "third");
    EXPECT_EQ(window.terminal.cell(2, 0).colour, colour::kLightGrey);

    screen.printText("fourth", true);
    window.present(screen);
    EXPECT_TRUE(blackAcross(3));
    EXPECT_EQ(trimmed(window.terminal.rowText(3)), "fourth");
    EXPECT_EQ(window.terminal.cell(4, 0).background, kOwnColour);
}

TEST(PresenterStartUpText, APromptBelowTheLastRowScrollsTheTerminal) {
    Window window({22, 80});
    Screen screen;
    screen.clearScreen();
    for (int line = 1; line <= 23; ++line) screen.printText("line " + std::to_string(line), true);
    window.present(screen);
    const std::size_t scrolled = window.terminal.history().size();
    window.restore(screen);
    // The model's cursor is on row 24, two below the window's last row.
    EXPECT_EQ(window.terminal.history().size(), scrolled + 2);
    EXPECT_EQ(trimmed(window.terminal.rowText(19)), "line 22");
    EXPECT_EQ(window.terminal.cursor().row, 21);
    EXPECT_EQ(window.terminal.cursor().column, 0);
    EXPECT_EQ(window.terminal.cell(21, 79).background, kOwnColour)
        << "rows scrolled in keep the terminal's own colours";
}

}  // namespace
}  // namespace tavlik::console

namespace tavlik::console {
namespace {

// A window may claim any size up to 65535 x 65535. What lies around the game's 80 x 25 cells
// is erased, not drawn, so the bytes of a present, and of a repaint after a resize, are those
// of a standard window give or take the numbers of a few cursor moves.
TEST(PresenterCost, DoesNotGrowWithTheWindow) {
    class Counted final : public TerminalOutput {
    public:
        void write(std::string_view bytes) override { sent += bytes.size(); }
        std::size_t sent = 0;
    };
    struct Cost {
        std::size_t page, game, repaint;
    };
    const auto cost = [](TerminalSize size, TerminalSize resized) {
        Counted output;
        Presenter presenter(output);
        Screen screen;
        screen.clearScreen();
        screen.printText("The help page", true);
        presenter.present(screen, size);
        const std::size_t page = output.sent;
        screen.clearScreen();
        screen.setTextWidth(40);
        for (int row = 1; row <= 20; ++row) screen.printText(std::string(40, '\xb2'), false);
        presenter.present(screen, size);
        const std::size_t game = output.sent - page;
        presenter.present(screen, resized);
        return Cost{page, game, output.sent - page - game};
    };
    const Cost standard = cost(kStandard, TerminalSize{26, 81});
    constexpr std::size_t kMoreDigits = 1024;
    for (const TerminalSize huge : {TerminalSize{10000, 10000}, TerminalSize{65535, 65535}}) {
        const Cost claimed = cost(huge, TerminalSize{huge.rows - 1, huge.columns - 1});
        EXPECT_LE(claimed.page, standard.page + kMoreDigits) << sizeText(huge);
        EXPECT_LE(claimed.game, standard.game + kMoreDigits) << sizeText(huge);
        EXPECT_LE(claimed.repaint, standard.repaint + kMoreDigits) << sizeText(huge);
    }
}

}  // namespace
}  // namespace tavlik::console
