#pragma once
#include <cstddef>
#include <cstdint>

#include "mazes/maze_catalogue.h"

namespace tavlik::tools {

// Counts the levels of a run: a level begins when the catalogue moves on to a new maze.
class LevelCounter {
public:
    explicit LevelCounter(const mazes::MazeCatalogue& catalogue) : catalogue_(catalogue), seen_(catalogue.cursor()) {}

    // True once for each level begun since the last call.
    bool begun() {
        if (catalogue_.cursor() == seen_) return false;
        seen_ = catalogue_.cursor();
        ++level_;
        return true;
    }
    std::uint64_t level() const { return level_; }

private:
    const mazes::MazeCatalogue& catalogue_;
    std::size_t seen_;
    std::uint64_t level_ = 0;
};

}  // namespace tavlik::tools
