#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "console/screen.h"

namespace tavlik::console {

// Where the presenter's bytes go: the terminal, or a string in tests.
class TerminalOutput {
public:
    virtual ~TerminalOutput() = default;
    virtual void write(std::string_view bytes) = 0;
};

struct TerminalSize {
    int rows = 24;
    int columns = 80;
    bool operator==(const TerminalSize&) const = default;
};

// What the terminal is known to be at: the cursor (absolute, or a row of the start-up text;
// 0 when unknown) and the attribute last sent (-1 when unknown).
struct TerminalPen {
    int row = 1, column = 1;
    int rowsOpened = 1;  // rows of the start-up text that exist on the terminal
    int attribute = -1;
};

// Sent when the program takes the terminal (and again after a stop): numeric keypad, so the
// keypad gives digits with Num Lock on, and no visible cursor.
inline constexpr std::string_view kTakeTerminal = "\x1b>\x1b[?25l";

// Shows a Screen on an xterm-like terminal, sending only the cells that changed.
//
// Until the screen is first cleared, its rows are drawn from where the terminal cursor was
// at start, moving down with CR LF, like ordinary program output (a fatal error report comes
// out below the command line, and nothing above is touched). A clear on the normal screen
// scrolls the terminal's page up into its history and draws from the top-left corner, as
// the help screen expects. The first width change moves to the alternate screen, painted
// black, with the 40-column screen centred and each cell two terminal columns wide when the
// window has room.
class Presenter {
public:
    explicit Presenter(TerminalOutput& output) : output_(output) {}

    // Brings the terminal up to date in one write, looking only at rows changed since. False
    // when the window is too small for the screen (too narrow, or too short for a row in use):
    // a notice asking for a larger one is shown instead.
    bool present(const Screen& screen, TerminalSize size);
    // The terminal was given back and taken again (a stop and continue): draw everything
    // anew, the start-up text from where the cursor is now.
    void resume();
    // Gives the terminal back: off the alternate screen, or the cursor below the start-up
    // text; colours reset and the cursor shown.
    std::string restoreSequence(const Screen& screen) const;
    bool onAlternateScreen() const { return surface_ == Surface::Alternate; }

private:
    enum class Surface { StartUpText, NormalPage, Alternate };
    struct Layout {
        int top = 1, left = 1, scale = 1;
        bool fits = true;
    };
    using Pen = TerminalPen;
    using Cells = std::array<std::array<Cell, Screen::kMaxColumns>, Screen::kRows>;
    static constexpr std::array<std::uint64_t, Screen::kRows> filledWith(std::uint64_t value) {
        std::array<std::uint64_t, Screen::kRows> values{};
        values.fill(value);
        return values;
    }

    static constexpr std::uint64_t kUnseen = ~std::uint64_t{0};

    void changeSurface(const Screen& screen, std::string& out);
    int lastRowInUse(const Screen& screen);
    Layout layoutFor(int width, int rowsInUse) const;
    void paintBlack(std::string& out);
    void paintPageRows(int columns, int rowsInUse, std::string& out);
    void showNotice(std::string& out, int width, int rows);
    void drawChanges(const Screen& screen, const Layout& layout, std::string& out);
    bool drawRow(const Screen& screen, int row, const Layout& layout, std::string& out);
    void drawCell(const Cell& cell, const Layout& layout, std::string& out);
    void bridgeBlankGap(const Screen& screen, int row, int from, int to, const Layout& layout, std::string& out);
    bool placeCell(int row, int column, const Layout& layout, std::string& out);
    int rowBelowText(const Screen* screen) const;
    void parkBelowText(const Screen* screen, Pen& pen, std::string& out) const;
    void forgetCells(Cell as);

    TerminalOutput& output_;
    Surface surface_ = Surface::StartUpText;
    TerminalSize size_{};
    Pen pen_{};
    Cells drawn_{};  // what the terminal shows, as cells of the screen
    // Per row: the screen's change count when drawn_ last matched it (kUnseen: compare anew).
    std::array<std::uint64_t, Screen::kRows> rowsSeen_ = filledWith(kUnseen);
    // Per row: whether it shows anything, as of the change count beside it.
    std::array<bool, Screen::kRows> inUse_{};
    std::array<std::uint64_t, Screen::kRows> inUseSeen_ = filledWith(kUnseen);
    int paintedRows_ = 0;  // rows of the normal page painted black
    unsigned clearsSeen_ = 0;
    unsigned generationSeen_ = 0;
    bool repaint_ = false;
    bool reenterAlternate_ = false;
    bool noticeShown_ = false;
};

}  // namespace tavlik::console
