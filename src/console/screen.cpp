/*
 * Keeps the text screen as a grid of cells that printing, clearing and width changes edit in
 * place. Cell edits are reported through rowChanged, which moves the row's count and the total
 * together, so a reader comparing either count misses nothing. Printed text goes through
 * printText, which takes its position from the cursor and its colour from the current attribute,
 * and calls endLine to wrap or scroll. Scrolling and clearing stop at row 24; row 25 changes only
 * when text is printed there or the width changes.
 */
#include "console/screen.h"

#include <cstdlib>

#include "support/fatal_error.h"
#include "support/text.h"

namespace tavlik::console {

namespace {

constexpr int kTextWindowRows = 24;

[[noreturn]] void illegalCall() { support::fail(support::FatalKind::IllegalFunctionCall, "in the console"); }

// The field text for `value` in `places` places: right-aligned, or "%" and the whole number
// when it does not fit (the field grows rather than cut digits).
std::string formatField(int value, std::size_t places) {
    // Widened before abs, since the lowest int has no positive counterpart in int. With 4 places,
    // -5 gives "  -5"; with 3 places, 1234 gives "%1234".
    std::string digits = std::to_string(std::abs(static_cast<long long>(value)));
    if (value < 0) digits.insert(digits.begin(), '-');
    if (digits.size() > places) return "%" + digits;
    return std::string(places - digits.size(), ' ') + digits;
}

}  // namespace

Screen::Screen(int startWidth) : width_(startWidth) {
    if (startWidth < 1 || startWidth > kMaxColumns) illegalCall();
}

const Cell& Screen::cell(int row, int column) const {
    return cells_.at(static_cast<std::size_t>(row - 1)).at(static_cast<std::size_t>(column - 1));
}

void Screen::rowChanged(int row) {
    ++rowChanges_[static_cast<std::size_t>(row - 1)];
    ++changes_;
}

void Screen::blankRow(int row) {
    for (Cell& each : cells_[static_cast<std::size_t>(row - 1)]) each = Cell{32, attribute_};
    rowChanged(row);
}

void Screen::clearScreen() {
    for (int row = 1; row <= kTextWindowRows; ++row) blankRow(row);
    cursorRow_ = 1;
    cursorColumn_ = 1;
    ++clears_;
}

void Screen::setTextWidth(int columns) {
    if (columns != 40 && columns != 80) illegalCall();
    if (columns == width_) return;
    width_ = columns;
    for (int row = 1; row <= kRows; ++row) blankRow(row);
    cursorRow_ = 1;
    cursorColumn_ = 1;
    ++modeGeneration_;
}

void Screen::moveCursor(int row, int column) {
    if (row < 1 || row > kRows || column < 1 || column > width_) illegalCall();
    cursorRow_ = row;
    cursorColumn_ = column;
}

void Screen::setColour(int foreground, int background) {
    if (foreground < 0 || foreground > 31 || background < 0 || background > 15) illegalCall();
    const int blink = foreground >= 16 ? 128 : 0;
    // Foreground 20 on background 1 gives 128 + 16 + 4 = 148. Backgrounds 8..15 fold onto 0..7,
    // keeping bit 7 for blink alone.
    attribute_ = static_cast<std::uint8_t>(blink + 16 * (background % 8) + foreground % 16);
}

void Screen::endLine() {
    // Also taken from row 25: rows 1..24 scroll and the cursor lands on row 24.
    if (cursorRow_ >= kTextWindowRows) {
        for (int row = 1; row < kTextWindowRows; ++row) {
            cells_[static_cast<std::size_t>(row - 1)] = cells_[static_cast<std::size_t>(row)];
            rowChanged(row);
        }
        blankRow(kTextWindowRows);
        cursorRow_ = kTextWindowRows;
    } else {
        ++cursorRow_;
    }
    cursorColumn_ = 1;
}

void Screen::printText(std::string_view text, bool endLineAfter) {
    const auto roomLeft = static_cast<std::size_t>(width_ - cursorColumn_ + 1);
    // Text that does not fit moves whole to the next line: at column 38 of 40, three characters
    // stay and four move. Text longer than a full row is then split by the loop.
    if (!text.empty() && cursorColumn_ != 1 && text.size() > roomLeft) endLine();
    for (const char character : text) {
        // Wrapping waits for the next character, so filling the last column of row 24 does not
        // scroll by itself.
        if (cursorColumn_ == width_ + 1) endLine();
        Cell& place = cells_[static_cast<std::size_t>(cursorRow_ - 1)][static_cast<std::size_t>(cursorColumn_ - 1)];
        const Cell written{static_cast<std::uint8_t>(character), attribute_};
        if (place != written) {
            place = written;
            rowChanged(cursorRow_);
        }
        ++cursorColumn_;
    }
    if (endLineAfter) endLine();
}

void Screen::printField(int value, std::string_view format) {
    if (format.empty() || format.find_first_not_of('#') != std::string_view::npos) illegalCall();
    printText(formatField(value, format.size()), false);
}

std::string upperCase(std::string_view text) { return support::upperCaseAscii(text); }

}  // namespace tavlik::console
