#pragma once
#include "game/game.h"

namespace tavlik::game {

// Everything back to the start of a game: sound reset, state zeroed, maze 1 next, StartUp.
void restartGame(Game& game);

}  // namespace tavlik::game
