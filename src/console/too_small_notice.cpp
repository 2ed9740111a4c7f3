/*
 * Builds the notice from a heading and a size line, each picked on its own as the first wording in
 * its list that fits the window's width.
 */
#include "console/too_small_notice.h"

#include <initializer_list>
#include <optional>

namespace tavlik::console {

namespace {

// Takes the first fit, so callers must list wordings from longest to shortest.
std::optional<std::string> longestThatFits(std::initializer_list<std::string> wordings, int columns) {
    for (const std::string& wording : wordings) {
        // Bytes stand for columns here, which holds only while the wordings are plain ASCII.
        if (static_cast<int>(wording.size()) <= columns) return wording;
    }
    return std::nullopt;
}

}  // namespace

std::vector<std::string> tooSmallNotice(int columns, int rows, int windowColumns, int windowRows) {
    const std::string width = std::to_string(columns);
    const std::string height = std::to_string(rows);
    const auto size = longestThatFits(
        {"Please make it at least " + width + " x " + height + ".", "Make it at least " + width + " x " + height + ".",
         "At least " + width + " x " + height + ".", width + " x " + height, width + "x" + height},
        windowColumns);
    if (windowRows < 2) return size ? std::vector{*size} : std::vector<std::string>{};
    std::vector<std::string> lines;
    if (auto heading =
            longestThatFits({"This window is too small.", "Window too small.", "Too small."}, windowColumns)) {
        lines.push_back(std::move(*heading));
    }
    // At 8 columns even "Too small." (10) is left out, yet "40 x 25" (7) still shows.
    if (size) lines.push_back(*size);
    return lines;
}

}  // namespace tavlik::console
