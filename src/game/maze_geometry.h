#pragma once
#include <array>
#include <cstdint>

namespace tavlik::game {

// Where things stand and how they move on the 13 x 13 maze: the one home of these rules for
// the game, its tests and the tools that play it.

// A place on the board, rows and columns 1..13 (0 and 14 are the open border).
struct BoardCell {
    std::int16_t row;
    std::int16_t column;
};

// The player starts on the centre; chaser k (1..4) starts in its corner of the maze.
inline constexpr BoardCell kStartCell{7, 7};
inline constexpr std::array<BoardCell, 5> kChaserStarts{{{0, 0}, {2, 2}, {2, 12}, {12, 2}, {12, 12}}};  // slot 0 unused

struct PlayerStep {
    char key;
    int rowDelta;
    int columnDelta;
};

// The steering keys, in the order the player's step tries them.
inline constexpr std::array<PlayerStep, 4> kPlayerSteps{{{'8', -1, 0}, {'5', 1, 0}, {'4', 0, -1}, {'6', 0, 1}}};

// The border rows and columns 0 and 14 are open, so a step off the maze lands opposite.
constexpr std::int16_t wrapped(int index) {
    if (index < 1) return 13;
    if (index > 13) return 1;
    return static_cast<std::int16_t>(index);
}

}  // namespace tavlik::game
