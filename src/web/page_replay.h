#pragma once
#include <string>

#include "web/page_platform.h"

namespace tavlik::web {

// Plays `recording` back on the page, at the game's own speed and with its sound, read with
// the terminal's strict reader and checked as the terminal checks it. Returns the program's
// status; `lines` gets what the terminal's --replay would leave.
int replayOnPage(PagePlatform& page, const std::string& recording, std::string& lines);

}  // namespace tavlik::web
