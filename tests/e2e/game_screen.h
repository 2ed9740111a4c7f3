#pragma once
// Reads the game's 40 x 25 screen back from the terminal, where it is centred (at the top in a
// window of fewer than 25 rows): each game cell two terminal columns wide when the window has
// 80 columns or more, one when it has fewer.
#include <string>

#include "e2e/pty_harness.h"

namespace tavlik::e2e {

// Code page 437 glyphs as the terminal shows them.
inline constexpr char32_t kWallGlyph = U'\u2593';
inline constexpr char32_t kDotGlyphs[] = {U'\u2592', U'\u2588', U'\u25A0', U'\u2219', U'\u00B7'};

inline bool isDotGlyph(char32_t glyph) {
    for (char32_t dot : kDotGlyphs) {
        if (glyph == dot) return true;
    }
    return false;
}

// Glyphs that fill a whole cell are drawn in both halves; every other one in the left half.
inline bool fillsBothHalves(char32_t glyph) { return glyph == U'\u2592' || glyph == U'\u2593' || glyph == U'\u2588'; }

class GameScreen {
public:
    explicit GameScreen(const PtySession& session)
        : session_(session),
          scale_(session.columns() >= 80 ? 2 : 1),
          firstRow_(session.rows() < 25 ? 0 : (session.rows() - 25) / 2),
          firstColumn_((session.columns() - 40 * scale_) / 2) {}

    bool doubleWidth() const { return scale_ == 2; }

    // Game rows and columns count from 1, as the game's own screen does.
    TerminalCell cell(int row, int column) const { return session_.cell(terminalRow(row), terminalColumn(column)); }
    // Only when doubleWidth().
    TerminalCell rightHalf(int row, int column) const {
        return session_.cell(terminalRow(row), terminalColumn(column) + 1);
    }
    // The left halves of `length` game cells from (row, column), as UTF-8.
    std::string text(int row, int column, int length) const {
        std::string out;
        for (int c = column; c < column + length; ++c) {
            const char32_t glyph = cell(row, c).glyph;
            if (glyph < 0x80) {
                out += static_cast<char>(glyph);
            } else {
                out += '?';  // only ASCII texts are compared
            }
        }
        return out;
    }
    bool showsText(int row, int column, const std::string& expected) const {
        return text(row, column, static_cast<int>(expected.size())) == expected;
    }
    // Board cell (r, c) of the maze, 1..13, is game cell (r + 5, c + 13).
    TerminalCell boardCell(int r, int c) const { return cell(r + 5, c + 13); }

private:
    int terminalRow(int row) const { return firstRow_ + row - 1; }
    int terminalColumn(int column) const { return firstColumn_ + scale_ * (column - 1); }

    const PtySession& session_;
    int scale_;
    int firstRow_;
    int firstColumn_;
};

}  // namespace tavlik::e2e
