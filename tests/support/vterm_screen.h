#pragma once
// A terminal emulator (libvterm) that tests feed with bytes and read back cell by cell, the way
// a user's xterm would show them: a light terminal (black on white), so that what is left in
// the terminal's own colours shows as such, with an alternate screen and a scrollback history.
// The presenter's tests write into it directly; the end-to-end harness feeds it from a pty.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <vterm.h>

namespace tavlik::test_support {

struct TerminalCell {
    char32_t glyph = U' ';
    int colour = -1;      // PC colour 0..15 (0 black, 1 blue, ... 4 red, ... 15 white); -1 default
    int background = -1;  // PC colour 0..15; -1 the terminal's own (white: a light terminal)
    bool blink = false;
};

struct CursorPosition {
    int row = 0;     // 0-based terminal row
    int column = 0;  // 0-based terminal column
};

inline void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

class VtermScreen {
public:
    VtermScreen(int rows, int columns)
        : vterm_(vterm_new(rows, columns)),
          rows_(rows),
          columns_(columns),
          damaged_(static_cast<std::size_t>(rows), false) {
        vterm_set_utf8(vterm_, 1);
        vterm_output_set_callback(vterm_, &VtermScreen::onReply, this);
        screen_ = vterm_obtain_screen(vterm_);
        VTermColor black{};
        VTermColor white{};
        vterm_color_rgb(&black, 0, 0, 0);
        vterm_color_rgb(&white, 255, 255, 255);
        vterm_state_set_default_colors(vterm_obtain_state(vterm_), &black, &white);
        vterm_screen_enable_altscreen(screen_, 1);
        static const VTermScreenCallbacks callbacks = {&VtermScreen::onDamage,   nullptr, nullptr,
                                                       &VtermScreen::onTermProp, nullptr, nullptr,
                                                       &VtermScreen::onPushLine, nullptr};
        vterm_screen_set_callbacks(screen_, &callbacks, this);
        vterm_screen_reset(screen_, 1);
    }
    ~VtermScreen() { vterm_free(vterm_); }
    VtermScreen(const VtermScreen&) = delete;
    VtermScreen& operator=(const VtermScreen&) = delete;

    void write(std::string_view bytes) { vterm_input_write(vterm_, bytes.data(), bytes.size()); }
    // The window is resized: what it shows stays where it was, cut or padded with blanks.
    void resize(int rows, int columns) {
        rows_ = rows;
        columns_ = columns;
        damaged_.assign(static_cast<std::size_t>(rows), false);
        vterm_set_size(vterm_, rows, columns);
    }
    // Where the terminal's answers to queries (cursor position, device attributes) go.
    void onReplies(std::function<void(std::string_view)> reply) { reply_ = std::move(reply); }

    // Rows and columns are 0-based.
    TerminalCell cell(int row, int column) const {
        VTermScreenCell raw{};
        if (!vterm_screen_get_cell(screen_, VTermPos{row, column}, &raw)) return {};
        TerminalCell out;
        out.glyph = glyphOf(raw);
        out.colour = pcColour(raw.fg);
        out.background = pcColour(raw.bg);
        out.blink = raw.attrs.blink != 0;
        return out;
    }
    std::string rowText(int row) const {  // UTF-8, trailing blanks kept
        std::string text;
        for (int column = 0; column < columns_; ++column) appendUtf8(text, cell(row, column).glyph);
        return text;
    }
    std::string dump() const {  // every row, for failure messages
        std::string out = alternateScreen_ ? "[alternate screen]\n" : "[normal screen]\n";
        for (int row = 0; row < rows_; ++row) out += '|' + rowText(row) + "|\n";
        return out;
    }
    bool cursorVisible() const { return cursorVisible_; }
    bool alternateScreen() const { return alternateScreen_; }
    CursorPosition cursor() const {
        VTermPos position{};
        vterm_state_get_cursorpos(vterm_obtain_state(vterm_), &position);
        return {position.row, position.col};
    }
    int rows() const { return rows_; }
    int columns() const { return columns_; }

    // The rows written to since the last call (0-based, in order), whether or not what they
    // show changed.
    std::vector<int> takeDamagedRows() {
        std::vector<int> rows;
        for (std::size_t row = 0; row < damaged_.size(); ++row) {
            if (damaged_[row]) rows.push_back(static_cast<int>(row));
        }
        damaged_.assign(damaged_.size(), false);
        return rows;
    }
    // The lines scrolled off the top of the normal screen, oldest first, as UTF-8 text.
    const std::vector<std::string>& history() const { return history_; }

private:
    // libvterm reports the SGR colour index (ANSI order: black red green yellow blue magenta
    // cyan white, then the bright eight); the game thinks in PC colours (black blue green cyan
    // red magenta brown grey, then the bright eight).
    static int pcColour(const VTermColor& colour) {
        constexpr std::array<int, 8> kAnsiToPc = {0, 4, 2, 6, 1, 5, 3, 7};
        if (VTERM_COLOR_IS_DEFAULT_FG(&colour) || VTERM_COLOR_IS_DEFAULT_BG(&colour) ||
            !VTERM_COLOR_IS_INDEXED(&colour)) {
            return -1;
        }
        const int index = colour.indexed.idx;
        if (index >= 16) return -1;
        return kAnsiToPc[static_cast<std::size_t>(index % 8)] + (index >= 8 ? 8 : 0);
    }
    // A never-written cell, and the right half of a wide glyph, read as a blank.
    static char32_t glyphOf(const VTermScreenCell& cell) {
        const std::uint32_t first = cell.chars[0];
        return (first == 0 || first == static_cast<std::uint32_t>(-1)) ? U' ' : char32_t{first};
    }
    static int onDamage(VTermRect rect, void* self) {
        auto& damaged = static_cast<VtermScreen*>(self)->damaged_;
        for (int row = std::max(rect.start_row, 0); row < rect.end_row; ++row) {
            if (static_cast<std::size_t>(row) < damaged.size()) damaged[static_cast<std::size_t>(row)] = true;
        }
        return 1;
    }
    static int onTermProp(VTermProp prop, VTermValue* value, void* self) {
        auto* screen = static_cast<VtermScreen*>(self);
        if (prop == VTERM_PROP_CURSORVISIBLE) screen->cursorVisible_ = value->boolean != 0;
        if (prop == VTERM_PROP_ALTSCREEN) screen->alternateScreen_ = value->boolean != 0;
        return 1;
    }
    static int onPushLine(int columns, const VTermScreenCell* cells, void* self) {
        std::string line;
        for (int column = 0; column < columns; ++column) appendUtf8(line, glyphOf(cells[column]));
        static_cast<VtermScreen*>(self)->history_.push_back(std::move(line));
        return 1;
    }
    static void onReply(const char* bytes, std::size_t length, void* self) {
        auto& reply = static_cast<VtermScreen*>(self)->reply_;
        if (reply) reply(std::string_view(bytes, length));
    }

    VTerm* vterm_;
    VTermScreen* screen_ = nullptr;
    int rows_;
    int columns_;
    bool cursorVisible_ = true;
    bool alternateScreen_ = false;
    std::vector<bool> damaged_;
    std::vector<std::string> history_;
    std::function<void(std::string_view)> reply_;
};

}  // namespace tavlik::test_support
