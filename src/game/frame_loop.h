#pragma once
#include <cstdint>

#include "game/game.h"

namespace tavlik::game {

// The frame pause: the clock's pause, which brings the screen to the player and then sleeps
// until `steps` microseconds from its start; below 1 it only brings the screen. The game polls
// no key and plays no note in it. It keeps the name the rules give it, though it sleeps rather
// than spins.
void busyPause(Game& game, std::int64_t steps);

// One frame of play: pause, poll and latch, the player's step, captures, the dot, the
// chasers and the player's redraw. A capture that ends the game or the last dot ends it early.
void runFrame(Game& game);

// Moves the cursor to the player, erases it when a direction key is held, and takes that
// key's step unless a wall is in the way; leaving the maze wraps to the opposite edge.
void stepPlayer(Game& game);

}  // namespace tavlik::game
