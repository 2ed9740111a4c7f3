#pragma once
#include "game/game.h"

namespace tavlik::game {

// One capture: the caught sweep, one Force point off and shown; Force below 1 ends the frame
// and the game.
void catchPlayer(Game& game);

// Everything back to the start of a game: sound reset, state zeroed, maze 1 next, StartUp.
void restartGame(Game& game);

}  // namespace tavlik::game
