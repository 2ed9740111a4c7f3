#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "console/console.h"
#include "console/keyboard_input.h"

namespace tavlik::web {

// The Console in a browser tab: the page turns each key event into the bytes an xterm sends
// for it, and the terminal's own decoder and keyboard buffer make the game's key texts of
// them; presenting hands the screen's cells to the page, which draws them on a canvas at its
// next animation frame.
class PageConsole final : public console::Console {
public:
    // The bytes of one key event. A browser delivers a key whole, so a lone ESC is Escape at
    // once instead of after the decoder's wait for the rest of a sequence.
    void typeBytes(std::string_view bytes);

    void present() override;
    void waitForInput(TimePoint deadline) override;

    // The screen as the terminal shows it: 25 rows of the screen's width, one line each.
    std::string screenText() const;
    // A key typed and not yet read.
    bool keyWaiting() const { return keys_.hasKey(); }
    // Told of every poll, with its number, before the poll reads its key (a replay's controls).
    std::function<void(std::uint64_t poll)> pollWatch;

protected:
    std::string readKey() override {
        if (pollWatch) pollWatch(polls());
        return keys_.nextKey();
    }

private:
    console::KeyboardInput keys_;
    std::array<std::uint8_t, console::Screen::kRows * console::Screen::kMaxColumns * 2> cells_{};
    std::uint64_t changesShown_ = ~std::uint64_t{0};
};

}  // namespace tavlik::web
