/*
 * Applies one capture to the state, the Force display and the phase; the caller reads that phase
 * afterwards to stop testing further chasers.
 */
#include "game/capture.h"

#include <array>
#include <cstdint>

#include "game/screen_layout.h"

namespace tavlik::game {

namespace {

constexpr std::array<std::int16_t, 5> kCaughtSweep{300, 250, 200, 150, 100};

}  // namespace

void catchPlayer(Game& game) {
    GameState& state = game.state;
    for (const std::int16_t frequency : kCaughtSweep) game.services.tones.playTone(frequency, 1.0f);
    --state.force;
    game.services.console.moveCursor(kForceAt.row, kForceAt.column);
    game.services.console.setColour(state.textColour, 0);
    game.services.console.printField(state.force, state.numberFormat);
    // Force 2 drops to 1 and play goes on; 1 drops to 0 and ends it.
    if (state.force < 1) game.phase = Phase::GameOver;
}

}  // namespace tavlik::game
