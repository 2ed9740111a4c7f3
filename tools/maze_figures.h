#pragma once
// maze_report's figures of one layout: how open it is, how many loops and dead ends its
// corridors make, how many chasers start in a dead-end pocket, its wrap openings and its
// mirror symmetries. Cells are joined when they are next to each other or face each other
// across a border opening, as the player moves.
#include <algorithm>
#include <array>
#include <numeric>
#include <string>
#include <utility>

#include "game/maze_geometry.h"
#include "mazes/maze_catalogue.h"

namespace tavlik::tools {

struct LayoutFigures {
    int openCells = 0;
    int loops = 0;         // cycle rank: edges - open cells + connected parts
    int deadEnds = 0;      // open cells with one open neighbour
    int pocketStarts = 0;  // chaser starts on a corridor that ends in a dead end
    int openings = 0;      // open border cells
    bool mirrorsLeftRight = false;
    bool mirrorsTopBottom = false;
};

class MazeGraph {
public:
    static constexpr int kSize = mazes::kMazeSize;
    static constexpr int kCells = kSize * kSize;

    explicit MazeGraph(const mazes::MazeRecord& maze) {
        for (int cell = 0; cell < kCells; ++cell) open_[cell] = maze.rows[cell / kSize][cell % kSize] == ' ';
    }

    bool open(int cell) const { return open_[cell]; }

    // The open cells up, down, left and right of `cell`, across the border where it is open;
    // -1 for a wall.
    std::array<int, 4> neighbours(int cell) const {
        const int row = cell / kSize;
        const int column = cell % kSize;
        const std::array<int, 4> around{(row + kSize - 1) % kSize * kSize + column, (row + 1) % kSize * kSize + column,
                                        row * kSize + (column + kSize - 1) % kSize, row * kSize + (column + 1) % kSize};
        std::array<int, 4> result{};
        std::transform(around.begin(), around.end(), result.begin(),
                       [this](int next) { return open_[next] ? next : -1; });
        return result;
    }

    int degree(int cell) const {
        const auto around = neighbours(cell);
        return static_cast<int>(std::count_if(around.begin(), around.end(), [](int next) { return next >= 0; }));
    }

    // A corridor runs through cells of two open neighbours. Walking it from `start` toward
    // `next`: does it end in a dead end before it reaches a junction (or comes round again)?
    bool corridorEndsInDeadEnd(int start, int next) const {
        for (int previous = start; next != start && degree(next) == 2;) {
            const auto around = neighbours(next);
            const int onward =
                *std::find_if(around.begin(), around.end(), [previous](int c) { return c >= 0 && c != previous; });
            previous = std::exchange(next, onward);
        }
        return next != start && degree(next) == 1;
    }

    bool inDeadEndPocket(int cell) const {
        if (!open_[cell] || degree(cell) > 2) return false;
        if (degree(cell) == 1) return true;
        const auto around = neighbours(cell);
        return std::any_of(around.begin(), around.end(),
                           [&](int next) { return next >= 0 && corridorEndsInDeadEnd(cell, next); });
    }

    // Edges are counted once each, from the cell above or to the left (across the border from
    // the last row or column).
    int edges() const {
        int count = 0;
        for (int cell = 0; cell < kCells; ++cell) {
            const auto around = neighbours(cell);
            count += open_[cell] ? (around[1] >= 0) + (around[3] >= 0) : 0;
        }
        return count;
    }

    int connectedParts() const {
        std::array<int, kCells> parent{};
        std::iota(parent.begin(), parent.end(), 0);
        const auto root = [&parent](int cell) {
            while (parent[cell] != cell) cell = parent[cell] = parent[parent[cell]];
            return cell;
        };
        int parts = 0;
        for (int cell = 0; cell < kCells; ++cell) {
            if (!open_[cell]) continue;
            ++parts;
            for (const int next : neighbours(cell)) {
                if (next >= 0 && root(next) != root(cell)) {
                    parent[root(next)] = root(cell);
                    --parts;
                }
            }
        }
        return parts;
    }

private:
    std::array<bool, kCells> open_{};
};

inline LayoutFigures measureLayout(const mazes::MazeRecord& maze) {
    const MazeGraph graph(maze);
    LayoutFigures figures;
    for (int cell = 0; cell < MazeGraph::kCells; ++cell) {
        if (!graph.open(cell)) continue;
        const int row = cell / MazeGraph::kSize;
        const int column = cell % MazeGraph::kSize;
        ++figures.openCells;
        figures.deadEnds += graph.degree(cell) == 1;
        figures.openings += row == 0 || column == 0 || row == MazeGraph::kSize - 1 || column == MazeGraph::kSize - 1;
    }
    figures.loops = graph.edges() - figures.openCells + graph.connectedParts();
    // The game's rows and columns of the maze count from 1.
    for (std::size_t k = 1; k < game::kChaserStarts.size(); ++k) {
        const game::BoardCell start = game::kChaserStarts[k];
        figures.pocketStarts += graph.inDeadEndPocket((start.row - 1) * MazeGraph::kSize + start.column - 1);
    }
    figures.mirrorsLeftRight = std::all_of(maze.rows.begin(), maze.rows.end(), [](const std::string& row) {
        return std::equal(row.begin(), row.end(), row.rbegin());
    });
    figures.mirrorsTopBottom = std::equal(maze.rows.begin(), maze.rows.end(), maze.rows.rbegin());
    return figures;
}

}  // namespace tavlik::tools
