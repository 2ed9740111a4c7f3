#pragma once
#include "game/game_state.h"

namespace tavlik::game {

// The colours and the number format that every level starts with.
void setLevelColours(GameState& state);

}  // namespace tavlik::game
