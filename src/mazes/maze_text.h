#pragma once
#include <stdexcept>
#include <string_view>
#include <vector>

#include "mazes/maze_catalogue.h"

namespace tavlik::mazes {

// Reads the maze file format:
//   # comment lines and blank lines are skipped
//   maze <number>: <name>        numbers run 1, 2, 3, ... in order
//   |<13 characters>|            13 such rows follow each header, "*" wall, blank open
// Anything else, or a text without a maze, is a fault in the data, not in the program: it
// throws MazeTextError naming the line.
struct MazeTextError : std::runtime_error {
    using std::runtime_error::runtime_error;
};
std::vector<MazeRecord> parseMazeText(std::string_view text);

}  // namespace tavlik::mazes
