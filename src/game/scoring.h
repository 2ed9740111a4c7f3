#pragma once
#include <string>

#include "game/game.h"

namespace tavlik::game {

// The one-character text of the maze's DotGlyph, as the Board holds it.

// The eat step for the dot under the player: blip, Score and rollover, blank the cell, show
// the Score; the last dot of the maze ends the frame for the stage clear.
void eatDot(Game& game);

}  // namespace tavlik::game
