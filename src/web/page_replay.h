#pragma once
#include <string>

#include "web/page_platform.h"
#include "web/page_replay_pace.h"

namespace tavlik::web {

// Plays `recording` back on the page, read with the terminal's strict reader and checked as
// the terminal checks it, at the pace `controls` gives (the game's own speed and sound at 1x,
// faster, paused, or jumping to a poll) while it plays. Returns the program's status; `lines`
// gets what the terminal's --replay would leave.
int replayOnPage(PagePlatform& page, const std::string& recording, ReplayControls& controls, std::string& lines);

}  // namespace tavlik::web
