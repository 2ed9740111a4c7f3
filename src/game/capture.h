#pragma once
#include "game/game.h"

namespace tavlik::game {

// One capture: the caught sweep, one Force point off and shown; Force below 1 ends the frame
// and the game.
void catchPlayer(Game& game);

}  // namespace tavlik::game
