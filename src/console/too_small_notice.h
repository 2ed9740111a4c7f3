#pragma once
#include <string>
#include <vector>

namespace tavlik::console {

// The lines that tell the user the window is too small for the screen (which needs `columns` x
// `rows`), as many as a window of `windowColumns` x `windowRows` can show, each whole. The size
// comes first: a window with room for one line shows the size alone, and each line is the
// longest of its wordings that fits, or is left out when none does, so no line is ever cut
// into a wrong size.
std::vector<std::string> tooSmallNotice(int columns, int rows, int windowColumns, int windowRows);

}  // namespace tavlik::console
