#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace tavlik::console {

// One character cell: a code page 437 code and a PC attribute byte
// (bit 7 blink, bits 4..6 background, bits 0..3 foreground).
struct Cell {
    std::uint8_t code = 32;
    std::uint8_t attribute = 7;
    bool operator==(const Cell&) const = default;
};

// The text screen exactly as the game sees it: 25 rows of `width()` cells, the current
// colour, the cursor (column width()+1 means past the last column) and the text window of
// rows 1..24. Every operation acts on this model only; showing it is the presenter's job.
// Arguments outside an operation's limits are the fatal error "Illegal function call".
class Screen {
public:
    static constexpr int kRows = 25;
    static constexpr int kMaxColumns = 80;

    explicit Screen(int startWidth = 80);

    void clearScreen();
    void setTextWidth(int columns);
    void moveCursor(int row, int column);
    void setColour(int foreground, int background);
    void printText(std::string_view text, bool endLine);
    void printField(int value, std::string_view format);

    int width() const { return width_; }
    int cursorRow() const { return cursorRow_; }
    int cursorColumn() const { return cursorColumn_; }
    std::uint8_t attribute() const { return attribute_; }
    const Cell& cell(int row, int column) const;  // 1-based

    // Bumped whenever the width changes (a mode switch), so a presenter knows to repaint.
    unsigned modeGeneration() const { return modeGeneration_; }
    // Bumped by every clearScreen, so a presenter can tell the start-up text from a cleared page.
    unsigned clears() const { return clears_; }
    // Count the changes of what the screen shows (its cells and its width), in all and row by
    // row, so a presenter can skip what has not changed since it last looked.
    std::uint64_t changes() const { return changes_; }
    std::uint64_t rowChanges(int row) const { return rowChanges_.at(static_cast<std::size_t>(row - 1)); }

private:
    void endLine();
    void blankRow(int row);
    void rowChanged(int row);

    int width_;
    int cursorRow_ = 1;
    int cursorColumn_ = 1;
    std::uint8_t attribute_ = 7;
    unsigned modeGeneration_ = 0;
    unsigned clears_ = 0;
    std::uint64_t changes_ = 0;
    std::array<std::uint64_t, kRows> rowChanges_{};
    std::array<std::array<Cell, kMaxColumns>, kRows> cells_{};
};

// A copy with each byte a..z made A..Z; everything else unchanged.
std::string upperCase(std::string_view text);

}  // namespace tavlik::console
