/*
 * Prepares one level from a cleared screen to the start of play. setUpLevel resets the colours,
 * draws the title and Score, picks a dot glyph, reads the next maze into the board, places the
 * four chasers and the player, raises Force, then draws the maze and sets the phase to Playing.
 * The steps share the game state, so their order matters: the colours, the dot count and the dot
 * glyph must be set before the maze is read or drawn. The catalogue keeps its position between
 * levels, which is how each call gets the following maze.
 */
#include "game/level_setup.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

#include "console/cp437.h"
#include "console/pc_colours.h"
#include "game/game.h"
#include "game/maze_geometry.h"
#include "game/screen_layout.h"
#include "support/numeric.h"
#include "support/text.h"

namespace tavlik::game {

namespace {

// The five dot glyph codes written out as one text of three digits each; the random draw
// picks a slice of it.
constexpr std::string_view kDotGlyphDigits = "177219254249250";
constexpr std::string_view kChaserLetters = "WXYZ";
constexpr int kForcePerMaze = 3;
constexpr int kLargestForce = INT16_MAX;
// The five dot glyphs: a cell holding one of them is drawn in the dot colour.
constexpr std::array<unsigned char, 5> kDotColouredGlyphs{console::glyph::kMediumShade, console::glyph::kFullBlock,
                                                          console::glyph::kBlackSquare, console::glyph::kBullet,
                                                          console::glyph::kMiddleDot};

// A draw from 0 up to but not including 1 gives n from 0 to 4, and code n starts at position 3n +
// 1, counted from 1. A draw of 0.5 gives n = 2, position 7 and the digits "254".
std::int16_t chooseDotGlyph(support::RandomSource& random) {
    const int n = support::floorToInt(static_cast<double>(random.next()) * 5.0);
    return static_cast<std::int16_t>(std::stoi(support::substring(kDotGlyphDigits, 3 * n + 1, 3)));
}

// The cast matters because these codes lie above 127, where a signed char would be negative and
// would match none of them.
bool isDotColoured(const std::string& cell) {
    return cell.size() == 1 && std::find(kDotColouredGlyphs.begin(), kDotColouredGlyphs.end(),
                                         static_cast<unsigned char>(cell[0])) != kDotColouredGlyphs.end();
}

// Thirteen row texts into the Board; a foreign or missing character leaves its cell as it was.
void readMaze(Game& game) {
    auto& state = game.state;
    auto& catalogue = game.services.catalogue;
    const std::string dot = dotText(state);
    for (int row = 1; row <= 13; ++row) {
        const std::string text = catalogue.nextText();
        if (text == mazes::kEndMarker) {
            // The marker only ever comes first, so restarting at row 1 loses nothing.
            catalogue.rewind();
            // The loop's increment turns this into 1, so the first text after the rewind fills the
            // top row.
            row = 0;
            continue;
        }
        // A text shorter than 13 characters leaves the rest of its row untouched, and a longer one
        // is cut at 13.
        for (int column = 1; column <= 13 && column <= static_cast<int>(text.size()); ++column) {
            const char c = text[static_cast<std::size_t>(column - 1)];
            if (c == ' ') {
                state.board.at(row, column) = dot;
                // This total is what eatDot compares with the dots eaten to end the stage, so it
                // must count the blanks that became dots and nothing else.
                ++state.dotsTotal;
            } else if (c == '*') {
                state.board.at(row, column) = std::string(1, kWallGlyph);
            }
        }
    }
    // The name follows the 13 rows, so taking it here leaves the catalogue at the next maze's
    // first row or at the end marker.
    state.mazeName = catalogue.nextText();
}

void drawHudLabel(Game& game, int row, std::string_view label, std::int16_t value) {
    auto& console = game.services.console;
    console.moveCursor(row, kHudLabelColumn);
    console.setColour(game.state.textColour, 0);
    console.printText(label);
    console.moveCursor(row, kHudValueColumn);
    console.printField(value, game.state.numberFormat);
}

void drawMaze(Game& game) {
    auto& state = game.state;
    auto& console = game.services.console;
    for (int row = 1; row <= 13; ++row) {
        for (int column = 1; column <= 13; ++column) {
            const std::string& cell = state.board.at(row, column);
            console.moveCursor(screenRow(row), screenColumn(column));
            console.setColour(state.wallColour, 0);
            if (isDotColoured(cell)) console.setColour(state.dotColour, 0);
            console.printText(cell);
        }
    }
    // Integer division centres the name: 7 characters start at column 20 - 3 = 17 and end at 23,
    // and the longest name of 13 fills columns 14 to 26, the width of the maze.
    const int nameLength = static_cast<int>(state.mazeName.size());
    console.moveCursor(kMazeNameRow, kMazeNameCentre - nameLength / 2);
    console.setColour(state.textColour, 0);
    console.printText(state.mazeName);
    console.setColour(state.dotColour, 0);
}

// The flag makes the sweep play at the first level only, until startUp clears it. The pitch climbs
// from 425 to 1000 in steps of 25, then falls to 430 in steps of 10, and the second argument grows
// with it, from 0.425 to 1.0.
void playIntroSweep(Game& game) {
    game.state.introPlayed = kTrue;
    for (std::int16_t f = 425; f <= 1000; f += 25) game.services.tones.playTone(f, static_cast<float>(f) / 1000.0f);
    for (std::int16_t f = 1000; f >= 430; f -= 10) game.services.tones.playTone(f, static_cast<float>(f) / 1000.0f);
}

}  // namespace

void setLevelColours(GameState& state) {
    using namespace console::colour;
    state.textColour = kLightGrey;
    state.wallColour = kBlue;
    state.playerColour = kWhite;
    state.chaserColour = kLightGreen;
    state.dotColour = kRed;
    state.promptColour = kLightGreen + kBlink;
    state.numberFormat = "####";
}

void setUpLevel(Game& game) {
    auto& state = game.state;
    auto& console = game.services.console;
    setLevelColours(state);
    console.clearScreen();
    console.setTextWidth(40);

    console.moveCursor(kTitleAt.row, kTitleAt.column);
    console.setColour(state.textColour, 0);
    console.printText("T a v l i k");
    console.printText("", true);
    drawHudLabel(game, kScoreRow, "Score", state.score);

    game.services.tones.playMusic("MBMLO4L64");
    // This must follow setLevelColours, which puts the dots back to steady red at every level. The
    // flag is not cleared here, so the dots blink in the later levels too.
    if (state.rolledOver != kFalse) state.dotColour = console::colour::kRed + console::colour::kBlink;
    // readMaze only adds to the total, so without this the last maze's dots would count again and
    // the stage could not be cleared.
    state.dotsTotal = 0;
    // The glyph comes before readMaze, which takes the dot text from the state once and uses it
    // for the whole maze.
    state.dotGlyph = chooseDotGlyph(game.services.random);
    readMaze(game);

    // Chasers and their starts use slots 1 to 4 but the letters count from 0, so chaser 1 is W at
    // (2, 2) and chaser 4 is Z at (12, 12).
    for (int k = 1; k <= 4; ++k) {
        state.chasers[k].row = kChaserStarts[k].row;
        state.chasers[k].col = kChaserStarts[k].column;
        state.chasers[k].glyph = std::string(1, kChaserLetters[static_cast<std::size_t>(k - 1)]);
    }
    // The meter stops at its largest value rather than wrapping round to a negative Force.
    state.force = static_cast<std::int16_t>(std::min(state.force + kForcePerMaze, kLargestForce));
    state.playerRow = kStartCell.row;
    state.playerCol = kStartCell.column;
    state.playerGlyph = "@";
    // Force is drawn only now so that it shows the value already raised for this maze.
    drawHudLabel(game, kForceRow, "Force", state.force);

    drawMaze(game);
    if (state.introPlayed == kFalse) playIntroSweep(game);
    game.phase = Phase::Playing;
}

}  // namespace tavlik::game
