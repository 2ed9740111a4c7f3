#pragma once
#include "game/game.h"

namespace tavlik::game {

// Turns the --arrows switch on or off: the console's key map, and P as the pause key.
void setArrowKeys(Game& game, bool on);

// With --arrows, P (either case) pauses play.
bool isPauseKey(const console::Key& key);

// Holds the game until P comes again or Escape: a notice under the maze says how to go on,
// other keys are dropped, and queued notes play out. Then the notice goes, the screen, the
// cursor and the colour are as they were, and the key that ended the pause is returned: none
// for P, so that the frame goes on as if no key had been read, or Escape, which ends the
// program after the frame as it always does.
console::Key holdPause(Game& game);

}  // namespace tavlik::game
