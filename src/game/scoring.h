#pragma once
#include "game/game.h"

namespace tavlik::game {

inline constexpr int kDotPoints = 3;
// A Score above this rolls over: it drops by this much and the banner shows.
inline constexpr int kHighestScore = 9999;

// The eat step for the dot under the player: blip, Score and rollover, blank the cell, show
// the Score; the last dot of the maze ends the frame for the stage clear.
void eatDot(Game& game);

}  // namespace tavlik::game
