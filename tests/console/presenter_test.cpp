#include "console/presenter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tavlik::console {
namespace {

class FakeTerminal final : public TerminalOutput {
public:
    void write(std::string_view bytes) override { writes.emplace_back(bytes); }
    std::string last() const { return writes.empty() ? std::string() : writes.back(); }
    std::vector<std::string> writes;
};

bool contains(const std::string& text, std::string_view part) {
    return text.find(part) != std::string::npos;
}

constexpr TerminalSize kStandard{25, 80};

// The game screen on the alternate screen, already presented once.
class GameScreen : public ::testing::Test {
protected:
    explicit GameScreen(TerminalSize size = kStandard) : size_(size) {
        screen.setTextWidth(40);
        presenter.present(screen, size_);
    }
    std::string presentChange() {
        const auto before = terminal.writes.size();
        presenter.present(screen, size_);
        return terminal.writes.size() == before ? std::string() : terminal.last();
    }
    void put(int row, int column, int foreground, const std::string& text) {
        screen.moveCursor(row, column);
        screen.setColour(foreground, 0);
        screen.printText(text, false);
    }

    TerminalSize size_;
    Screen screen;
    FakeTerminal terminal;
    Presenter presenter{terminal};
};

TEST_F(GameScreen, FirstWidthChangeEntersAlternateScreenPaintedBlack) {
    ASSERT_EQ(terminal.writes.size(), 1u);
    const std::string& first = terminal.writes[0];
    EXPECT_EQ(first.rfind("\x1b[?1049h\x1b[0;30;40m\x1b[1;1H", 0), 0u);
    EXPECT_TRUE(contains(first, "\x1b[25;1H" + std::string(80, ' ')));
    EXPECT_TRUE(presenter.onAlternateScreen());
}

TEST_F(GameScreen, NothingChangedSendsNothing) {
    EXPECT_EQ(presentChange(), "");
}

TEST_F(GameScreen, OneCellIsOnePositionOneColourOneDoubleWidthGlyph) {
    put(5, 14, 14, "@");
    EXPECT_EQ(presentChange(), "\x1b[5;27H\x1b[0;93;40m@ ");
}

TEST_F(GameScreen, BlockGlyphsFillBothHalvesOthersOnlyTheLeft) {
    put(6, 1, 9, "\xb2\xb1\xdb\xfa\xfe");
    EXPECT_EQ(presentChange(), "\x1b[6;1H\x1b[0;94;40m\u2593\u2593\u2592\u2592\u2588\u2588\u00B7 \u25A0 ");
}

TEST_F(GameScreen, BlinkingColourSendsSgrFive) {
    put(2, 2, 26, "*");
    EXPECT_EQ(presentChange(), "\x1b[2;3H\x1b[0;5;92;40m* ");
}

TEST_F(GameScreen, ColourIsSentOnlyWhenItChanges) {
    put(3, 1, 4, "ab");
    put(3, 3, 4, "c");
    put(3, 4, 12, "d");
    EXPECT_EQ(presentChange(), "\x1b[3;1H\x1b[0;31;40ma b c \x1b[0;91;40md ");
}

TEST_F(GameScreen, ShortBlankGapIsWrittenLongGapIsMovedOver) {
    put(7, 1, 7, "a  b");
    put(7, 20, 7, "c");
    EXPECT_EQ(presentChange(), "\x1b[7;1H\x1b[0;37;40ma     b \x1b[7;39Hc ");
}

TEST_F(GameScreen, BlankingACellOverwritesItWithBlanks) {
    put(4, 4, 7, "x");
    presentChange();
    put(4, 4, 7, " ");
    EXPECT_EQ(presentChange(), "\x1b[4;7H  ");
}

TEST(PresenterColours, PcColoursMapToAnsiNumbersBackgroundsPlusTen) {
    const int ansi[16] = {30, 34, 32, 36, 31, 35, 33, 37, 90, 94, 92, 96, 91, 95, 93, 97};
    for (int colour = 0; colour < 16; ++colour) {
        Screen screen;
        screen.setTextWidth(40);
        FakeTerminal terminal;
        Presenter presenter(terminal);
        presenter.present(screen, kStandard);
        const int background = (colour + 1) % 8;
        screen.setColour(colour, background);
        screen.printText("#", false);
        presenter.present(screen, kStandard);
        EXPECT_EQ(terminal.last(), "\x1b[1;1H\x1b[0;" + std::to_string(ansi[colour]) + ";" +
                                       std::to_string(ansi[background] + 10) + "m# ")
            << colour;
    }
}

class LargeWindow : public GameScreen {
protected:
    LargeWindow() : GameScreen({30, 100}) {}
};

TEST_F(LargeWindow, ScreenIsCentred) {
    put(1, 1, 7, "A");
    put(25, 40, 7, "B");
    EXPECT_EQ(presentChange(), "\x1b[3;11H\x1b[0;37;40mA \x1b[27;89HB ");
}

class NarrowWindow : public GameScreen {
protected:
    NarrowWindow() : GameScreen({25, 60}) {}
};

TEST_F(NarrowWindow, FortyToSeventyNineColumnsAreSingleWidthCentred) {
    put(1, 2, 7, "\xdb" "A");
    EXPECT_EQ(presentChange(), "\x1b[1;12H\x1b[0;37;40m\u2588A");
}

TEST(PresenterWindow, TooSmallShowsNoticeThenRedrawsEverythingWhenLarger) {
    Screen screen;
    screen.setTextWidth(40);
    screen.moveCursor(20, 1);
    screen.printText("Hi", false);
    FakeTerminal terminal;
    Presenter presenter(terminal);
    EXPECT_FALSE(presenter.present(screen, {19, 80}));
    EXPECT_TRUE(contains(terminal.last(), "at least 40 x 20.")) << "the rows in use, at single width";
    EXPECT_FALSE(contains(terminal.last(), "H i "));
    const auto writes = terminal.writes.size();
    EXPECT_FALSE(presenter.present(screen, {19, 80}));
    EXPECT_EQ(terminal.writes.size(), writes) << "the notice is not sent again";
    EXPECT_TRUE(presenter.present(screen, kStandard));
    EXPECT_TRUE(contains(terminal.last(), std::string(80, ' ')));
    EXPECT_TRUE(contains(terminal.last(), "\x1b[20;1H\x1b[0;37;40mH i "));
}

// The window needs the full width and the rows down to the last one that shows anything: a
// glyph, or a background other than black.
TEST(PresenterWindow, RowsInUseDecideWhetherTheScreenFits) {
    struct Case {
        TerminalSize window;
        int row;         // where something is shown
        int background;  // of a blank shown there; 0 shows a glyph instead
        bool fits;
    };
    const Case cases[] = {
        {{24, 80}, 20, 0, true},  {{20, 80}, 20, 0, true},  {{19, 80}, 20, 0, false},
        {{24, 80}, 25, 0, false}, {{19, 80}, 20, 1, false}, {{20, 39}, 1, 0, false},
        {{20, 40}, 1, 0, true},
    };
    for (const Case& tested : cases) {
        Screen screen;
        screen.setTextWidth(40);
        screen.moveCursor(tested.row, 3);
        screen.setColour(7, tested.background);
        screen.printText(tested.background == 0 ? "x" : " ", false);
        // A blank in black, below everything, asks for no rows; nor does a blinking one.
        screen.moveCursor(25, 1);
        screen.setColour(23, 0);
        screen.printText(" ", false);
        FakeTerminal terminal;
        Presenter presenter(terminal);
        EXPECT_EQ(presenter.present(screen, tested.window), tested.fits)
            << tested.window.rows << " x " << tested.window.columns << ", row " << tested.row;
    }
}

TEST(PresenterWindow, FewerThanTwentyFiveRowsKeepToTheTopAtDoubleWidth) {
    Screen screen;
    screen.setTextWidth(40);
    screen.printText("A", false);
    screen.moveCursor(20, 40);
    screen.printText("B", false);
    FakeTerminal terminal;
    Presenter presenter(terminal);
    ASSERT_TRUE(presenter.present(screen, {24, 80}));
    EXPECT_TRUE(contains(terminal.last(), "\x1b[1;1H\x1b[0;37;40mA \x1b[20;79HB "));
}

TEST(PresenterWindow, AScreenThatGrowsPastTheWindowShowsTheNoticeAgain) {
    Screen screen;
    screen.setTextWidth(40);
    FakeTerminal terminal;
    Presenter presenter(terminal);
    ASSERT_TRUE(presenter.present(screen, {19, 80}));
    screen.moveCursor(20, 1);
    screen.printText("x", false);
    EXPECT_FALSE(presenter.present(screen, {19, 80}));
    EXPECT_TRUE(contains(terminal.last(), "This window is too small."));
    screen.moveCursor(20, 1);
    screen.printText(" ", false);
    EXPECT_TRUE(presenter.present(screen, {19, 80}));
    screen.moveCursor(20, 1);
    screen.printText("y", false);
    EXPECT_FALSE(presenter.present(screen, {19, 80}));
    EXPECT_TRUE(contains(terminal.last(), "This window is too small."));
}

// "G O T C H A" changes colour sixty times a second: each pass sends that row and nothing else.
TEST_F(GameScreen, ColourChangeOfOneRowSendsThatRowAlone) {
    put(4, 15, 1, "G O T C H A");
    put(20, 17, 7, "Company");
    presentChange();
    put(4, 15, 2, "G O T C H A");
    EXPECT_EQ(presentChange(), "\x1b[4;29H\x1b[0;32;40mG   O   T   C   H   A ");
}

TEST_F(GameScreen, ResizeRepaintsAtTheNewPlace) {
    put(1, 1, 7, "A");
    presentChange();
    size_ = {27, 82};
    const std::string redraw = presentChange();
    EXPECT_TRUE(contains(redraw, std::string(82, ' ')));
    EXPECT_TRUE(contains(redraw, "\x1b[2;2H\x1b[0;37;40mA "));
}

TEST_F(GameScreen, ResumeReentersAlternateScreenAndRedraws) {
    put(1, 1, 7, "A");
    presentChange();
    presenter.resume();
    const std::string redraw = presentChange();
    EXPECT_EQ(redraw.rfind("\x1b[?1049h", 0), 0u);
    EXPECT_TRUE(contains(redraw, "A "));
}

TEST_F(GameScreen, RestoreLeavesAlternateScreenAndShowsCursor) {
    EXPECT_EQ(presenter.restoreSequence(screen), "\x1b[0m\x1b[?1049l\x1b[0m\x1b[?25h");
}

TEST(PresenterStartUpText, LevelSetupGoesStraightToAlternateScreenLeavingNormalScreenAlone) {
    Screen screen;
    FakeTerminal terminal;
    Presenter presenter(terminal);
    screen.clearScreen();
    screen.setTextWidth(40);
    presenter.present(screen, kStandard);
    EXPECT_EQ(terminal.last().rfind("\x1b[?1049h", 0), 0u) << "no scrolling of the shell's screen first";
    EXPECT_TRUE(presenter.onAlternateScreen());
}

TEST(PresenterStartUpText, FatalReportComesOutBelowTheCommandLine) {
    Screen screen;
    FakeTerminal terminal;
    Presenter presenter(terminal);
    screen.printText("", true);
    screen.printText("Overflow in start-up", true);
    screen.printText("", true);
    screen.printText("Hit any key", false);
    presenter.present(screen, {24, 80});
    EXPECT_EQ(terminal.last(),
              "\x1b[0m\r\n\x1b[0;37;40mOverflow in start-up\r\x1b[0m\r\n\r\n\x1b[0;37;40mHit any key");
    screen.printText("", true);
    EXPECT_EQ(presenter.restoreSequence(screen), "\x1b[0m\r\x1b[0m\r\n\x1b[0m\x1b[?25h");
}

TEST(PresenterStartUpText, ChangesAboveAreReachedWithRelativeMoves) {
    Screen screen;
    FakeTerminal terminal;
    Presenter presenter(terminal);
    screen.moveCursor(3, 1);
    screen.printText("abc", false);
    presenter.present(screen, {24, 80});
    screen.moveCursor(1, 5);
    screen.printText("x", false);
    presenter.present(screen, {24, 80});
    EXPECT_EQ(terminal.last(), "\x1b[2A\x1b[5Gx");
}

TEST(PresenterStartUpText, ClearStartsAFreshPageAndPromptComesBelowTheText) {
    Screen screen;
    FakeTerminal terminal;
    Presenter presenter(terminal);
    screen.clearScreen();
    for (int line = 1; line <= 23; ++line) screen.printText("line " + std::to_string(line), true);
    presenter.present(screen, {30, 80});
    const std::string& page = terminal.last();
    // From the bottom row, so the whole visible page scrolls away wherever the cursor was.
    EXPECT_EQ(page.rfind("\x1b[0m\x1b[30;1H" + std::string(30, '\n') + "\x1b[H", 0), 0u);
    EXPECT_TRUE(contains(page, "\x1b[1;1H\x1b[0;37;40mline 1\x1b[2;1Hline 2\x1b[3;1H"));
    EXPECT_TRUE(contains(page, "\x1b[23;1Hline 23"));
    EXPECT_FALSE(presenter.onAlternateScreen());
    EXPECT_EQ(presenter.restoreSequence(screen), "\x1b[0m\x1b[24;1H\x1b[0m\x1b[?25h");
}

// On a light terminal the page must not show the terminal's own background between words or
// after short rows: every row down to the last in use is painted black across the page.
TEST(PresenterStartUpText, ClearedPageIsPaintedBlackDownToItsLastRowInUse) {
    Screen screen;
    FakeTerminal terminal;
    Presenter presenter(terminal);
    screen.clearScreen();
    screen.printText("top", true);
    screen.printText("", true);
    screen.printText("third", true);
    presenter.present(screen, {25, 80});
    const std::string& page = terminal.last();
    const std::string black = "\x1b[0;30;40m";
    const std::string blankRow(80, ' ');
    EXPECT_TRUE(contains(page, black + "\x1b[1;1H" + blankRow + "\x1b[2;1H" + blankRow + "\x1b[3;1H" + blankRow +
                                   "\x1b[1;1H\x1b[0;37;40mtop\x1b[3;1Hthird"))
        << testing::PrintToString(page);
    EXPECT_FALSE(contains(page, "\x1b[4;1H")) << "rows below the text stay as they were";

    screen.printText("fourth", true);
    presenter.present(screen, {25, 80});
    EXPECT_EQ(terminal.last(), black + "\x1b[4;1H" + blankRow + "\x1b[4;1H\x1b[0;37;40mfourth");
}

TEST(PresenterStartUpText, PromptBelowTheLastRowScrollsTheTerminal) {
    Screen screen;
    FakeTerminal terminal;
    Presenter presenter(terminal);
    screen.clearScreen();
    for (int line = 1; line <= 23; ++line) screen.printText("line", true);
    presenter.present(screen, {22, 80});
    EXPECT_EQ(presenter.restoreSequence(screen), "\x1b[0m\x1b[22;1H\r\n\r\n\x1b[0m\x1b[?25h");
}

}  // namespace
}  // namespace tavlik::console
