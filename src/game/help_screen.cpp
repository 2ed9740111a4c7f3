/*
 * Prints the help page top to bottom, holds it until a key comes or the run ends, then sets the
 * phase to Exit, so a help run never reaches play. After the screen is cleared nothing places the
 * cursor: each row starts where the line end before it left off, so the order of the calls is the
 * layout. With two notes at the top and four at the bottom, the title is row 1 and the closing
 * line row 23.
 */
#include <array>
#include <string_view>

#include "console/pc_colours.h"
#include "game/game.h"

namespace tavlik::game {

namespace {

struct HelpLine {
    int colour;
    std::string_view text;
};

using console::colour::kLightCyan;
using console::colour::kLightGreen;
using console::colour::kWhite;
using console::colour::kYellow;

// Row 9 is printed in two colours and is handled on its own; the front end's notes (rows 2
// and 3, 19 to 22) come from the Services.
constexpr std::array<HelpLine, 5> kHelpTop{{
    {kWhite, "Clear dots from each maze"},
    {kWhite, "to proceed to next stage;"},
    {kWhite, "finished levels add three"},
    {kWhite, "force points to the meter"},
    {kWhite, "That's it!"},
}};

// Fills rows 10 to 18. The four empty entries still print line ends, giving blank rows 15 to 18
// that push the bottom notes down to row 19.
constexpr std::array<HelpLine, 9> kHelpMiddle{{
    {kLightGreen, "(8)U - (5)D - (4)L - (6)R"},
    {kLightGreen, "/?       this help screen"},
    {kLightGreen, "/D#       set delay [100]"},
    {kYellow, "Pentium and up users will"},
    {kYellow, "need to set a high delay!"},
    {kLightCyan, ""},
    {kLightCyan, ""},
    {kLightCyan, ""},
    {kLightCyan, ""},
}};

void printLines(console::Console& console, const auto& lines) {
    for (const auto& line : lines) {
        console.setColour(line.colour, 0);
        console.printText(line.text, true);
    }
}

void printNotes(console::Console& console, const auto& notes) {
    for (const std::string_view note : notes) {
        console.setColour(kLightCyan, 0);
        console.printText(note, true);
    }
}

}  // namespace

void showHelp(Game& game) {
    auto& console = game.services.console;
    console.clearScreen();
    console.setColour(kLightGreen, 0);
    console.printText("Tavlik  ----  Version 1.0", true);
    printNotes(console, game.services.helpNotes.top);
    printLines(console, kHelpTop);
    console.setColour(kLightGreen, 0);
    // No line end here, so the yellow word lands on the same row.
    console.printText("Num Lock light must be ", false);
    console.setColour(kYellow, 0);
    console.printText("ON", true);
    printLines(console, kHelpMiddle);
    printNotes(console, game.services.helpNotes.bottom);
    console.setColour(kWhite, 0);
    console.printText("Good Luck!", true);
    while (console.pollKey().none() && !runEnded(game)) game.services.clock.waitForKey();
    game.phase = Phase::Exit;
}

}  // namespace tavlik::game
