/*
 * Switches the arrow keys on or off and holds the game while it is paused. holdPause copies the
 * screen row it is about to cover, prints its notice there and polls until P, Escape or the end of
 * the run, then has CoveredRow put everything back. The copy must be taken before the notice is
 * printed, since the cursor, the colour and the row's cells are all overwritten by it.
 */
#include "game/pause.h"

#include <array>
#include <string_view>

#include "console/arrow_keys.h"
#include "console/pc_colours.h"
#include "console/screen.h"
#include "game/screen_layout.h"

namespace tavlik::game {

namespace {

constexpr std::string_view kNotice = "Paused - P to go on, Esc to end";

// The screen cells, cursor and colour that the notice covers, put back as they were.
class CoveredRow {
public:
    explicit CoveredRow(console::Screen& screen)
        : screen_(screen),
          cursorRow_(screen.cursorRow()),
          cursorColumn_(screen.cursorColumn()),
          attribute_(screen.attribute()) {
        // Screen columns count from 1 and the array from 0, so column 1 is kept in cells_[0].
        for (int column = 1; column <= screen.width(); ++column) cells_[column - 1] = screen.cell(kPauseRow, column);
    }

    void restore() {
        for (int column = 1; column <= screen_.width(); ++column) {
            const console::Cell& cell = cells_[column - 1];
            screen_.moveCursor(kPauseRow, column);
            setAttribute(cell.attribute);
            // One cell at a time, as neighbours may differ in colour; the code byte is viewed as a
            // text of length 1, with no terminator needed.
            screen_.printText(std::string_view(reinterpret_cast<const char*>(&cell.code), 1), false);
        }
        screen_.moveCursor(cursorRow_, cursorColumn_);
        setAttribute(attribute_);
    }

private:
    // Splits the attribute byte: low four bits foreground, next three background, top bit blink.
    // 0x9E gives foreground 14 plus kBlink on background 1.
    void setAttribute(std::uint8_t attribute) {
        const int blink = (attribute & 0x80) != 0 ? console::colour::kBlink : 0;
        screen_.setColour(attribute % 16 + blink, (attribute / 16) % 8);
    }

    console::Screen& screen_;
    int cursorRow_;
    int cursorColumn_;
    std::uint8_t attribute_;
    std::array<console::Cell, console::Screen::kMaxColumns> cells_{};
};

}  // namespace

void setArrowKeys(Game& game, bool on) {
    game.arrowKeys = on;
    game.services.console.setKeyMap(on ? console::arrowKeyAsDigit : nullptr);
}

bool isPauseKey(const console::Key& key) { return key.upperCased() == console::Key::character('P'); }

console::Key holdPause(Game& game) {
    console::Console& console = game.services.console;
    console::Screen& screen = console.screen();
    CoveredRow covered(screen);
    const int width = static_cast<int>(kNotice.size());
    // Centres the notice: its 31 characters on a 40-column screen start at 20 - 15 + 1 = 6 and end
    // at column 36.
    screen.moveCursor(kPauseRow, screen.width() / 2 - width / 2 + 1);
    screen.setColour(console::colour::kYellow, 0);
    screen.printText(kNotice, false);

    console::Key key;
    for (;;) {
        key = console.pollKey();
        if (runEnded(game)) break;
        if (isPauseKey(key)) {
            key = console::keys::kNone;
            break;
        }
        if (key == console::keys::kEscape) break;
        // Waits only when nothing was read, so dropped keys are drained without a pause between
        // them.
        if (key.none()) game.services.clock.waitForKey();
    }
    covered.restore();
    return key;
}

}  // namespace tavlik::game
