#pragma once
#include <string>
#include <vector>

namespace tavlik::records {

// `tavlik --share [N] [--page URL]`: prints the link of the last game kept (or of the N-th
// best) on the page at URL, by default the page installed beside the game, which opens offline.
// Returns the exit status; a problem is one line on standard error.
int shareLink(const std::vector<std::string>& words);

// Where `make install` and the package put the page.
std::string installedPage();

}  // namespace tavlik::records
