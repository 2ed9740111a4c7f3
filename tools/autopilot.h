#pragma once
// The headless runner's automatic player: before each poll of play it picks the key that
// leads to the nearest dot by the shortest open path (wrapping through border openings),
// never onto a cell where a chaser stands now. It lets a script play through many mazes.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <queue>
#include <string>

#include "game/game_state.h"
#include "game/maze_geometry.h"
#include "mazes/maze_catalogue.h"

namespace tavlik::tools {

using game::kPlayerSteps;
using game::wrapped;

inline bool chaserOn(const game::GameState& state, int row, int column) {
    for (int k = 1; k <= 4; ++k) {
        if (state.chasers[k].row == row && state.chasers[k].col == column) return true;
    }
    return false;
}

// The first step toward the nearest dot, passing no chaser when `avoidChasers` is set.
inline std::optional<char> firstStepToDot(const game::GameState& state, bool avoidChasers) {
    const std::string dot = game::dotText(state);
    constexpr std::size_t kSide = mazes::kMazeSize + 1;  // rows and columns 1..13, as on the Board
    std::array<std::array<int, kSide>, kSide> firstMove{};
    for (auto& row : firstMove) row.fill(-1);
    std::queue<std::pair<int, int>> frontier;
    frontier.emplace(state.playerRow, state.playerCol);
    firstMove[state.playerRow][state.playerCol] = 4;  // the start: no move yet
    while (!frontier.empty()) {
        const auto [row, column] = frontier.front();
        frontier.pop();
        for (int m = 0; m < 4; ++m) {
            const int nextRow = row + kPlayerSteps[m].rowDelta;
            const int nextColumn = column + kPlayerSteps[m].columnDelta;
            if (game::isWall(state.board.at(nextRow, nextColumn))) continue;
            const int r = wrapped(nextRow);
            const int c = wrapped(nextColumn);
            if (firstMove[r][c] != -1 || (avoidChasers && chaserOn(state, r, c))) continue;
            const int first = firstMove[row][column] == 4 ? m : firstMove[row][column];
            if (state.board.at(r, c) == dot) return kPlayerSteps[first].key;
            firstMove[r][c] = first;
            frontier.emplace(r, c);
        }
    }
    return std::nullopt;
}

// The key to press now. Around the chasers when a dot can be reached that way; otherwise it
// wanders (the chasers follow it off the dots they guard), and after a long wander, or at once
// when it is hemmed in under a chaser, it goes through a chaser (a capture costs a Force point;
// every maze brings three).
class Autopilot {
public:
    std::optional<char> key(const game::GameState& state, std::uint64_t poll) {
        if (auto key = firstStepToDot(state, true)) {
            wandered_ = 0;
            return key;
        }
        if (++wandered_ > kLongestWander) return firstStepToDot(state, false);
        for (std::size_t i = 0; i < kPlayerSteps.size(); ++i) {
            const game::PlayerStep& move = kPlayerSteps[(poll / 7 + i) % kPlayerSteps.size()];
            const int row = state.playerRow + move.rowDelta;
            const int column = state.playerCol + move.columnDelta;
            if (!game::isWall(state.board.at(row, column)) && !chaserOn(state, wrapped(row), wrapped(column))) {
                return move.key;
            }
        }
        // Hemmed in. Under a chaser, standing costs a point every frame and a step through one
        // costs one point once; otherwise standing costs nothing until a chaser comes, where
        // the held key would walk into one.
        if (chaserOn(state, state.playerRow, state.playerCol)) return firstStepToDot(state, false);
        return kStandStill;
    }

private:
    static constexpr int kLongestWander = 300;
    static constexpr char kStandStill = ' ';  // any key but the four steering keys stops the player
    int wandered_ = 0;
};

}  // namespace tavlik::tools
