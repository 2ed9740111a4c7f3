/*
 * Joins the page to the game's console: typed bytes feed the key buffer, and the screen model goes
 * out as packed cell bytes or as text.
 */
#include "web/page_console.h"

#include "console/cp437.h"
#include "web/page_bridge.h"

namespace tavlik::web {

void PageConsole::typeBytes(std::string_view bytes) { keys_.feedWholeKey(bytes, TimePoint::clock::now()); }

void PageConsole::present() {
    const console::Screen& model = screen();
    // Comparing the change count spares an idle call the copying; changesShown_ starts at all ones
    // so that the first call gets through.
    if (model.changes() == changesShown_) return;
    changesShown_ = model.changes();
    std::size_t at = 0;
    for (int row = 1; row <= console::Screen::kRows; ++row) {
        for (int column = 1; column <= model.width(); ++column) {
            const console::Cell& cell = model.cell(row, column);
            // Packed by the current width, not the widest: at 40 columns the second row starts at
            // byte 80.
            cells_[at++] = cell.code;
            cells_[at++] = cell.attribute;
        }
    }
    showCells(cells_.data(), model.width());
}

void PageConsole::waitForInput(TimePoint deadline) {
    // A key already buffered brings no new event to end the sleep.
    if (keys_.hasKey()) return;
    sleepInPage(deadline);
}

std::string PageConsole::screenText() const {
    const console::Screen& model = screen();
    std::string text;
    for (int row = 1; row <= console::Screen::kRows; ++row) {
        for (int column = 1; column <= model.width(); ++column)
            console::appendGlyph(text, model.cell(row, column).code);
        text += '\n';
    }
    return text;
}

}  // namespace tavlik::web
