#pragma once
// The screens the measurements wait for, read from the terminal as the user sees them.
#include <array>
#include <optional>
#include <string>
#include <utility>

#include "e2e/game_screen.h"

namespace tavlik::measure {

using e2e::GameScreen;
using BoardGlyphs = std::array<std::array<char32_t, 13>, 13>;

inline BoardGlyphs boardGlyphs(const GameScreen& game) {
    BoardGlyphs glyphs{};
    for (int r = 1; r <= 13; ++r) {
        for (int c = 1; c <= 13; ++c) glyphs[r - 1][c - 1] = game.boardCell(r, c).glyph;
    }
    return glyphs;
}

// The first complete screen: the HUD, the maze's name below it, and every one of the 13 x 13
// board cells drawn (a wall, a dot, a chaser or the player; none is blank before play).
inline bool firstScreenComplete(const GameScreen& game) {
    if (!game.showsText(1, 15, "T a v l i k") || !game.showsText(3, 15, "Force")) return false;
    if (game.text(20, 1, 40) == std::string(40, ' ')) return false;
    for (const auto& row : boardGlyphs(game)) {
        for (char32_t glyph : row) {
            if (glyph == U' ') return false;
        }
    }
    return true;
}

inline std::optional<std::pair<int, int>> playerCell(const GameScreen& game) {
    for (int r = 1; r <= 13; ++r) {
        for (int c = 1; c <= 13; ++c) {
            if (game.boardCell(r, c).glyph == U'@') return std::pair{r, c};
        }
    }
    return std::nullopt;
}

inline bool showsGameOver(const GameScreen& game) { return game.showsText(4, 15, "G O T C H A"); }

inline bool asksPlayAgain(const GameScreen& game) {
    return game.showsText(4, 15, "Play Again?") && game.showsText(5, 15, "[Y]es  [N]o");
}

// The help screen is on the normal screen from its top-left corner; its last line is row 23.
inline bool showsHelp(const e2e::PtySession& session) { return session.rowText(22).starts_with("Good Luck!"); }

}  // namespace tavlik::measure
