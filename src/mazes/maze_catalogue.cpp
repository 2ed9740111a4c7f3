/*
 * Turns the built-in maze text into one flat list of texts and hands them out in order. The text
 * is parsed into records, textSequence flattens these, and nextText walks the result until the
 * caller rewinds.
 */
#include "mazes/maze_catalogue.h"

#include <stdexcept>
#include <string>
#include <utility>

#include "mazes/maze_text.h"

namespace tavlik::mazes {
namespace {

constexpr std::string_view kCatalogueText =
#include "maze_data.inc"
    ;

std::vector<MazeRecord> loadBuiltInMazes() {
    std::vector<MazeRecord> mazes = parseMazeText(kCatalogueText);
    if (mazes.size() != kMazeCount) {
        throw std::logic_error("the built-in catalogue holds " + std::to_string(mazes.size()) + " mazes instead of " +
                               std::to_string(kMazeCount));
    }
    return mazes;
}

}  // namespace

const std::vector<MazeRecord>& builtInMazes() {
    // The text is parsed at the first call only, and later calls share the same vector.
    static const std::vector<MazeRecord> mazes = loadBuiltInMazes();
    return mazes;
}

// Each maze gives 14 texts, so 40 mazes and the marker make 561.
std::vector<std::string> textSequence(const std::vector<MazeRecord>& mazes) {
    std::vector<std::string> texts;
    for (const MazeRecord& maze : mazes) {
        texts.insert(texts.end(), maze.rows.begin(), maze.rows.end());
        texts.push_back(maze.name);
    }
    texts.emplace_back(kEndMarker);
    return texts;
}

MazeCatalogue::MazeCatalogue() : MazeCatalogue(textSequence(builtInMazes())) {}

MazeCatalogue::MazeCatalogue(std::vector<std::string> texts) : texts_(std::move(texts)) {}

std::string MazeCatalogue::nextText() {
    // Every caller rewinds at the end marker; reading past it is a fault in the caller.
    if (cursor_ >= texts_.size()) {
        throw std::out_of_range("maze catalogue read past its last text");
    }
    // The end marker also moves the cursor on, so a call after it without a rewind throws.
    return texts_[cursor_++];
}

}  // namespace tavlik::mazes
