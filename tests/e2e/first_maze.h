#pragma once
// What the first maze, "Company", looks like when a game starts, read from the terminal.
#include <gtest/gtest.h>

#include <array>
#include <ios>
#include <string>
#include <utility>

#include "e2e/game_screen.h"
#include "mazes/maze_catalogue.h"

namespace tavlik::e2e {

// Maze 1, "Company", as the game's built-in catalogue holds it: "*" wall, blank a dot.
inline bool isWall(int r, int c) {
    return mazes::builtInMazes().front().rows[static_cast<std::size_t>(r - 1)][static_cast<std::size_t>(c - 1)] == '*';
}

inline bool isChaser(const TerminalCell& cell) {
    return cell.colour == kLightGreen &&
           (cell.glyph == U'W' || cell.glyph == U'X' || cell.glyph == U'Y' || cell.glyph == U'Z');
}

inline bool playerAt(const GameScreen& game, int r, int c) {
    const TerminalCell cell = game.boardCell(r, c);
    return cell.glyph == U'@' && cell.colour == kWhite;
}

inline std::string shownScore(const GameScreen& game) { return game.text(2, 22, 4); }

inline ::testing::AssertionResult hudShown(const GameScreen& game, const std::string& score, const std::string& force) {
    const std::array<std::pair<std::pair<int, int>, std::string>, 6> texts = {{
        {{1, 15}, "T a v l i k"},
        {{2, 15}, "Score"},
        {{2, 22}, score},
        {{3, 15}, "Force"},
        {{3, 22}, force},
        {{20, 17}, "Company"},  // centred on column 20
    }};
    for (const auto& [place, text] : texts) {
        const auto [row, column] = place;
        if (!game.showsText(row, column, text)) {
            return ::testing::AssertionFailure() << "row " << row << " column " << column << ": \""
                                                 << game.text(row, column, 11) << "\", expected \"" << text << "\"";
        }
        if (game.cell(row, column + static_cast<int>(text.size()) - 1).colour != kGrey) {
            return ::testing::AssertionFailure() << "\"" << text << "\" not in grey";
        }
    }
    return ::testing::AssertionSuccess();
}

// The maze as it looks before the player moves: every wall, every dot but the one the player
// has eaten at the centre, and the chasers wherever they have got to.
inline ::testing::AssertionResult mazeShownAtStart(const GameScreen& game) {
    char32_t dot = 0;
    int dots = 0;
    for (int r = 1; r <= 13; ++r) {
        for (int c = 1; c <= 13; ++c) {
            const TerminalCell left = game.boardCell(r, c);
            // At double width a cell's right half repeats a filling glyph and is blank otherwise.
            const TerminalCell right = game.doubleWidth() ? game.rightHalf(r + 5, c + 13) : left;
            auto rightHalfShows = [&](char32_t glyph) {
                return !game.doubleWidth() || (right.glyph == (fillsBothHalves(glyph) ? glyph : U' ') &&
                                               (right.glyph == U' ' || right.colour == left.colour));
            };
            auto failure = [&] {
                return ::testing::AssertionFailure()
                       << "board cell (" << r << ", " << c << "): U+" << std::hex << static_cast<unsigned>(left.glyph)
                       << " colour " << std::dec << left.colour << ", right half U+" << std::hex
                       << static_cast<unsigned>(right.glyph);
            };
            if (isWall(r, c)) {
                if (left.glyph != kWallGlyph || left.colour != kBlue || !rightHalfShows(kWallGlyph)) {
                    return failure() << " (a wall)";
                }
            } else if (r == 7 && c == 7) {
                if (left.glyph != U'@' || left.colour != kWhite) return failure() << " (the player)";
            } else if (!isChaser(left)) {
                if (dot == 0) dot = left.glyph;
                if (!isDotGlyph(left.glyph) || left.glyph != dot || left.colour != kRed || left.blink ||
                    !rightHalfShows(dot)) {
                    return failure() << " (a dot)";
                }
                ++dots;
            }
        }
    }
    // 77 open cells: the player's and at most four chasers' are not showing their dots.
    if (dots < 72) return ::testing::AssertionFailure() << "only " << dots << " dots shown";
    return ::testing::AssertionSuccess();
}

// Waits for the first frame: the player drawn at the centre, where no chaser can reach it.
inline void startAtTheCentre(PtySession& session, const GameScreen& game) {
    ASSERT_TRUE(session.waitUntil([&] {
        return session.alternateScreen() && playerAt(game, 7, 7) && hudShown(game, "   3", "   3");
    })) << session.screenDump();
}

}  // namespace tavlik::e2e
