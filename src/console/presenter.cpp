#include "console/presenter.h"

#include <algorithm>
#include <vector>

#include "console/cp437.h"
#include "console/too_small_notice.h"

namespace tavlik::console {

namespace {

// ANSI foreground numbers of the PC colours 0..15; backgrounds are these plus 10.
constexpr std::array<int, 16> kAnsiForeground = {30, 34, 32, 36, 31, 35, 33, 37, 90, 94, 92, 96, 91, 95, 93, 97};

constexpr std::uint8_t kBlackBlank = 0x00;

// More rows than any real window has: the most line feeds that scroll a page into history.
constexpr int kMostRowsScrolled = 1000;

bool isBlank(std::uint8_t code) { return code == 32 || code == 0 || code == 255; }

// Blanks look alike whatever their foreground or blink; only the background shows.
bool looksSame(const Cell& shown, const Cell& wanted) {
    if (isBlank(shown.code) && isBlank(wanted.code)) {
        return (shown.attribute & 0x70) == (wanted.attribute & 0x70);
    }
    return shown == wanted;
}

// Codes that fill their cell edge to edge, drawn in both halves of a double-width cell.
bool fillsCell(std::uint8_t code) {
    return code == glyph::kMediumShade || code == glyph::kDarkShade || code == glyph::kFullBlock;
}

void appendNumber(std::string& out, int value) { out += std::to_string(value); }

void appendCursorPosition(std::string& out, int row, int column) {
    out += "\x1b[";
    appendNumber(out, row);
    out += ';';
    appendNumber(out, column);
    out += 'H';
}

void appendSgr(std::string& out, std::uint8_t attribute) {
    out += "\x1b[0;";
    if ((attribute & 0x80) != 0) out += "5;";
    appendNumber(out, kAnsiForeground[attribute & 0x0F]);
    out += ';';
    appendNumber(out, kAnsiForeground[(attribute >> 4) & 0x07] + 10);
    out += 'm';
}

constexpr std::string_view kGiveBack = "\x1b[0m\x1b[?25h";

}  // namespace

namespace {

void setAttribute(std::uint8_t attribute, TerminalPen& pen, std::string& out) {
    if (pen.attribute == attribute) return;
    appendSgr(out, attribute);
    pen.attribute = attribute;
}

void moveOnPage(int row, int column, TerminalPen& pen, std::string& out) {
    if (pen.row == row && pen.column == column) return;
    appendCursorPosition(out, row, column);
    pen.row = row;
    pen.column = column;
}

// Moves within the start-up text, which has no fixed place on the terminal: only relative
// moves, and new rows are made with CR LF so the terminal scrolls as ordinary output does.
void moveInText(int row, int column, TerminalPen& pen, std::string& out) {
    if (row > pen.rowsOpened) {
        moveInText(pen.rowsOpened, 1, pen, out);
        out += "\x1b[0m";  // new rows in the terminal's own colours
        pen.attribute = -1;
        for (; pen.rowsOpened < row; ++pen.rowsOpened) out += "\r\n";
        pen.row = row;
        pen.column = 1;
    }
    if (row != pen.row) {
        out += "\x1b[";
        appendNumber(out, std::abs(row - pen.row));
        out += row < pen.row ? 'A' : 'B';
        pen.row = row;
    }
    if (column != pen.column) {
        if (column == 1) {
            out += '\r';
        } else {
            out += "\x1b[";
            appendNumber(out, column);
            out += 'G';
        }
        pen.column = column;
    }
}

}  // namespace

void Presenter::forgetCells(Cell as) {
    for (auto& row : drawn_) row.fill(as);
    rowsSeen_.fill(kUnseen);
}

bool Presenter::present(const Screen& screen, TerminalSize size) {
    std::string out;
    if (size != size_) {
        size_ = size;
        if (surface_ == Surface::Alternate) repaint_ = true;
        noticeShown_ = false;
    }
    changeSurface(screen, out);

    const int rowsInUse = lastRowInUse(screen);
    const Layout layout = layoutFor(screen.width(), rowsInUse);
    if (!layout.fits) {
        if (!noticeShown_) {
            paintBlack(out);
            showNotice(out, screen.width(), rowsInUse);
            noticeShown_ = true;
        }
        repaint_ = true;
        if (!out.empty()) output_.write(out);
        return false;
    }
    noticeShown_ = false;
    if (repaint_) {
        paintBlack(out);
        repaint_ = false;
    }
    if (surface_ == Surface::NormalPage) paintPageRows(std::min(screen.width(), size_.columns), rowsInUse, out);
    drawChanges(screen, layout, out);
    if (!out.empty()) output_.write(out);
    return true;
}

void Presenter::changeSurface(const Screen& screen, std::string& out) {
    if (reenterAlternate_) {
        out += "\x1b[?1049h";
        reenterAlternate_ = false;
        repaint_ = true;
    }
    if (screen.modeGeneration() != generationSeen_) {
        generationSeen_ = screen.modeGeneration();
        if (surface_ != Surface::Alternate) {
            parkBelowText(nullptr, pen_, out);
            out += "\x1b[?1049h";
            surface_ = Surface::Alternate;
        }
        repaint_ = true;
    } else if (surface_ == Surface::StartUpText && screen.clears() != clearsSeen_) {
        // Scroll everything shown so far into the terminal's history: a clean page that
        // loses nothing.
        // From the bottom row, one line feed per row pushes every visible line up and out,
        // wherever the shell left its cursor. A window may claim more rows than any screen
        // holds; beyond kMostRowsScrolled they are erased instead.
        const int rows = std::max(size_.rows, 1);
        out += "\x1b[0m\x1b[" + std::to_string(rows) + ";1H";
        out.append(static_cast<std::size_t>(std::min(rows, kMostRowsScrolled)), '\n');
        out += rows > kMostRowsScrolled ? "\x1b[2J\x1b[H" : "\x1b[H";
        surface_ = Surface::NormalPage;
        pen_ = Pen{};
        paintedRows_ = 0;
        forgetCells(Cell{});
    }
    clearsSeen_ = screen.clears();
}

// The last row that shows anything, a glyph or a background other than black; 0 for none.
// Rows unchanged since the last look keep their answer.
int Presenter::lastRowInUse(const Screen& screen) {
    int last = 0;
    for (int row = 1; row <= Screen::kRows; ++row) {
        const auto index = static_cast<std::size_t>(row - 1);
        if (inUseSeen_[index] != screen.rowChanges(row)) {
            inUseSeen_[index] = screen.rowChanges(row);
            inUse_[index] = false;
            for (int column = 1; column <= screen.width() && !inUse_[index]; ++column) {
                inUse_[index] = !looksSame(Cell{32, kBlackBlank}, screen.cell(row, column));
            }
        }
        if (inUse_[index]) last = row;
    }
    return last;
}

// The window must hold the full width and every row in use; with fewer than 25 rows the
// screen keeps to the top, since rows at the bottom are the ones a screen leaves unused.
Presenter::Layout Presenter::layoutFor(int width, int rowsInUse) const {
    if (surface_ != Surface::Alternate) return Layout{};
    Layout layout;
    layout.scale = (width == 40 && size_.columns >= 80) ? 2 : 1;
    layout.fits = size_.rows >= rowsInUse && size_.columns >= width * layout.scale;
    layout.top = size_.rows < Screen::kRows ? 1 : 1 + (size_.rows - Screen::kRows) / 2;
    layout.left = 1 + (size_.columns - width * layout.scale) / 2;
    return layout;
}

// One erase in black, whatever the window's size: a window may claim 65535 x 65535.
void Presenter::paintBlack(std::string& out) {
    setAttribute(kBlackBlank, pen_, out);
    out += "\x1b[2J";
    pen_.row = 0;
    forgetCells(Cell{32, kBlackBlank});
}

// The help page reads as one black panel on any terminal: each row down to the last in use
// is painted black across the page once, before its text is drawn.
void Presenter::paintPageRows(int columns, int rowsInUse, std::string& out) {
    const int last = std::min(rowsInUse, size_.rows);
    if (paintedRows_ >= last) return;
    setAttribute(kBlackBlank, pen_, out);
    const std::string blankRow(static_cast<std::size_t>(std::max(columns, 0)), ' ');
    for (int row = paintedRows_ + 1; row <= last; ++row) {
        appendCursorPosition(out, row, 1);
        out += blankRow;
        drawn_[static_cast<std::size_t>(row - 1)].fill(Cell{32, kBlackBlank});
        rowsSeen_[static_cast<std::size_t>(row - 1)] = kUnseen;
    }
    paintedRows_ = last;
    pen_.row = 0;
}

void Presenter::showNotice(std::string& out, int width, int rows) {
    const std::vector<std::string> lines = tooSmallNotice(width, rows, size_.columns, size_.rows);
    const int count = static_cast<int>(lines.size());
    const int firstRow = std::max(1, (size_.rows - count) / 2 + 1);
    setAttribute(0x07, pen_, out);
    for (int line = 0; line < count; ++line) {
        const std::string& text = lines[static_cast<std::size_t>(line)];
        appendCursorPosition(out, firstRow + line, 1 + (size_.columns - static_cast<int>(text.size())) / 2);
        out += text;
    }
    pen_.row = 0;
}

void Presenter::drawChanges(const Screen& screen, const Layout& layout, std::string& out) {
    for (int row = 1; row <= Screen::kRows; ++row) {
        auto& seen = rowsSeen_[static_cast<std::size_t>(row - 1)];
        if (seen == screen.rowChanges(row)) continue;
        if (drawRow(screen, row, layout, out)) seen = screen.rowChanges(row);
    }
}

// Sends the cells of a row that differ from what the terminal shows; false when some of
// them have no place in the window.
bool Presenter::drawRow(const Screen& screen, int row, const Layout& layout, std::string& out) {
    auto& shownRow = drawn_[static_cast<std::size_t>(row - 1)];
    bool allDrawn = true;
    int lastDrawn = 0;
    for (int column = 1; column <= screen.width(); ++column) {
        const Cell& wanted = screen.cell(row, column);
        if (looksSame(shownRow[static_cast<std::size_t>(column - 1)], wanted)) continue;
        if (lastDrawn > 0) bridgeBlankGap(screen, row, lastDrawn, column, layout, out);
        if (!placeCell(row, column, layout, out)) {
            allDrawn = false;
            continue;
        }
        drawCell(wanted, layout, out);
        shownRow[static_cast<std::size_t>(column - 1)] = wanted;
        lastDrawn = column;
    }
    return allDrawn;
}

void Presenter::drawCell(const Cell& cell, const Layout& layout, std::string& out) {
    setAttribute(cell.attribute, pen_, out);
    appendGlyph(out, cell.code);
    if (layout.scale == 2) {
        if (fillsCell(cell.code)) {
            appendGlyph(out, cell.code);
        } else {
            out += ' ';
        }
    }
    pen_.column += layout.scale;
    // Past the terminal's last column the cursor waits to wrap: position it afresh.
    if (pen_.column > size_.columns) pen_.column = 0;
}

// Between two changed cells of a row a few unchanged blanks cost fewer bytes written again
// than a cursor move, when they look the same in the colour already sent.
void Presenter::bridgeBlankGap(const Screen& screen, int row, int from, int to, const Layout& layout,
                               std::string& out) {
    constexpr int kLongestBridge = 4;
    const int gap = to - from - 1;
    if (gap < 1 || gap > kLongestBridge || pen_.column == 0 || pen_.attribute < 0) return;
    if (layout.left + to * layout.scale - 1 > size_.columns) return;
    const Cell inPen{32, static_cast<std::uint8_t>(pen_.attribute)};
    for (int column = from + 1; column < to; ++column) {
        if (!isBlank(screen.cell(row, column).code) || !looksSame(inPen, screen.cell(row, column))) return;
    }
    out.append(static_cast<std::size_t>(gap * layout.scale), ' ');
    pen_.column += gap * layout.scale;
}

// Moves the terminal cursor to the cell's place; false when that place is outside the window.
bool Presenter::placeCell(int row, int column, const Layout& layout, std::string& out) {
    const int terminalColumn = layout.left + (column - 1) * layout.scale;
    if (terminalColumn + layout.scale - 1 > size_.columns) return false;
    if (surface_ == Surface::StartUpText) {
        // Rows scrolled off the top of a short window cannot be reached any more.
        if (pen_.rowsOpened - row >= size_.rows) return false;
        moveInText(row, terminalColumn, pen_, out);
        return true;
    }
    const int terminalRow = layout.top + row - 1;
    if (terminalRow > size_.rows) return false;
    moveOnPage(terminalRow, terminalColumn, pen_, out);
    return true;
}

// The first row below everything the start-up text shows, and below the model's cursor.
int Presenter::rowBelowText(const Screen* screen) const {
    int below = 1;
    for (int row = 1; row <= Screen::kRows; ++row) {
        for (const Cell& each : drawn_[static_cast<std::size_t>(row - 1)]) {
            if (!looksSame(Cell{}, each)) below = row + 1;
        }
    }
    if (screen != nullptr) {
        below = std::max(below, screen->cursorRow() + (screen->cursorColumn() > 1 ? 1 : 0));
    }
    return below;
}

void Presenter::parkBelowText(const Screen* screen, Pen& pen, std::string& out) const {
    const int row = rowBelowText(screen);
    if (surface_ == Surface::StartUpText) {
        moveInText(row, 1, pen, out);
        return;
    }
    moveOnPage(std::min(row, size_.rows), 1, pen, out);
    for (int extra = size_.rows; extra < row; ++extra) out += "\r\n";
}

std::string Presenter::restoreSequence(const Screen& screen) const {
    std::string out;
    if (surface_ == Surface::Alternate) {
        out += "\x1b[0m\x1b[?1049l";
    } else {
        Pen pen = pen_;
        out += "\x1b[0m";
        parkBelowText(&screen, pen, out);
    }
    out += kGiveBack;
    return out;
}

void Presenter::resume() {
    if (surface_ == Surface::Alternate) {
        reenterAlternate_ = true;
    } else {
        surface_ = Surface::StartUpText;
        pen_ = Pen{};
        forgetCells(Cell{});
    }
    pen_.attribute = -1;
    noticeShown_ = false;
}

}  // namespace tavlik::console
