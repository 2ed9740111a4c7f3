/*
 * Carries out the eating of one dot. eatDot trusts its caller that a dot lies under the player,
 * since it adds the points and counts the dot without looking at the cell.
 */
#include "game/scoring.h"

#include "console/pc_colours.h"
#include "game/screen_layout.h"

namespace tavlik::game {

namespace {

// From 9999 a dot makes 10002, which becomes 3 here, while exactly 9999 stays. Because this runs
// before eatDot prints, the HUD never shows the larger number.
void announceRollover(Game& game) {
    GameState& state = game.state;
    state.score = static_cast<std::int16_t>(state.score - kHighestScore);
    state.rolledOver = kTrue;
    ++game.tally.rollovers;
    game.services.console.moveCursor(kBannerAt.row, kBannerAt.column);
    game.services.console.setColour(state.playerColour + console::colour::kBlink, 0);
    game.services.tones.playMusic("l32 t255 mb ml o4 cdefgab>cdefgab>cdefgab");
    game.services.console.printText("Rollover!!!", true);
}

}  // namespace

void eatDot(Game& game) {
    GameState& state = game.state;
    game.services.tones.playMusic("MB T255 L64 MS O2 gbf>gab");
    state.score = static_cast<std::int16_t>(state.score + kDotPoints);
    ++state.dotsEaten;
    if (state.score > kHighestScore) announceRollover(game);
    // Not printed: the player covers the cell now and the erase shows the blank later.
    state.board.at(state.playerRow, state.playerCol) = std::string(1, kEmptyGlyph);
    // The cursor and colour are set again here because a rollover leaves them at the banner.
    game.services.console.moveCursor(kScoreAt.row, kScoreAt.column);
    game.services.console.setColour(state.textColour, 0);
    game.services.console.printField(state.score, state.numberFormat);
    if (state.dotsEaten == state.dotsTotal) game.phase = Phase::StageClear;
}

}  // namespace tavlik::game
