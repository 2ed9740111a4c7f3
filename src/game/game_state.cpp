/*
 * Names the phases as text and resets the game's record.
 */
#include "game/game_state.h"

namespace tavlik::game {

const char* phaseName(Phase phase) {
    switch (phase) {
    case Phase::StartUp: return "StartUp";
    case Phase::Help: return "Help";
    case Phase::LevelSetup: return "LevelSetup";
    case Phase::Playing: return "Playing";
    case Phase::StageClear: return "StageClear";
    case Phase::GameOver: return "GameOver";
    case Phase::PlayAgain: return "PlayAgain";
    case Phase::Exit: return "Exit";
    }
    return "Exit";
}

// A fresh record brings back the member defaults, so numberFormat becomes four NUL characters, not
// an empty text.
void clearAll(GameState& state) { state = GameState{}; }

}  // namespace tavlik::game
