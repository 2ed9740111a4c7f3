/*
 * Writes a running game to standard output as lines of text. printState hands a FieldPrinter to
 * forEachField, and the overload that fits a field's type writes its line or lines; chasers go
 * through forEachField a second time under a longer prefix. String fields pass through escaped,
 * while screen and board cells become glyphs through appendGlyph. Printing the screen or state
 * changes neither, but SoundLog takes the entries it prints out of the sound.
 */
#pragma once
// The headless runner's output: the screen as text and attributes, the GameState one field a
// line, and the note-queue entries.
#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "console/cp437.h"
#include "console/screen.h"
#include "game/game.h"
#include "sim/simulated_sound.h"

namespace tavlik::tools {

// Quotes and backslashes are written in hex too, so a bare quote can only be a delimiter: the text
// a"b comes out as "a\x22b". The loop variable is unsigned so that bytes from 128 up stay positive
// and give two hex digits.
inline std::string escaped(const std::string& text) {
    std::string out = "\"";
    for (unsigned char c : text) {
        if (c >= 32 && c < 127 && c != '"' && c != '\\') {
            out += static_cast<char>(c);
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", c);
            out += hex;
        }
    }
    return out + "\"";
}

inline void printScreen(const console::Screen& screen) {
    std::printf("screen %dx%d cursor=%d,%d attribute=%02x\n", console::Screen::kRows, screen.width(),
                screen.cursorRow(), screen.cursorColumn(), screen.attribute());
    for (int row = 1; row <= console::Screen::kRows; ++row) {
        std::string text = "|";
        for (int column = 1; column <= screen.width(); ++column)
            console::appendGlyph(text, screen.cell(row, column).code);
        std::printf("%s|\n", text.c_str());
    }
    std::printf("attributes\n");
    for (int row = 1; row <= console::Screen::kRows; ++row) {
        for (int column = 1; column <= screen.width(); ++column)
            std::printf("%02x", screen.cell(row, column).attribute);
        std::printf("\n");
    }
}

// Shows one glyph per cell, taken from the first byte of its string; the empty check must come
// before cell[0] is read as a code.
inline std::string boardRow(const std::array<std::string, 16>& cells) {
    std::string text;
    for (const auto& cell : cells) {
        if (cell.empty()) {
            text += '.';
        } else {
            console::appendGlyph(text, static_cast<std::uint8_t>(cell[0]));
        }
    }
    return text;
}

// One `name=value` line per field, for every field the record lists.
struct FieldPrinter {
    // Goes before the field name, as in "name[2]." for the fields of the second chaser; empty for
    // the top-level fields.
    std::string prefix;

    void operator()(const char* name, std::int16_t value) const {
        std::printf("%s%s=%d\n", prefix.c_str(), name, value);
    }
    void operator()(const char* name, std::int32_t value) const {
        std::printf("%s%s=%d\n", prefix.c_str(), name, value);
    }
    void operator()(const char* name, const std::string& value) const {
        std::printf("%s%s=%s\n", prefix.c_str(), name, escaped(value).c_str());
    }
    void operator()(const char* name, const console::Key& key) const { (*this)(name, key.text()); }
    // Prints all 16 rows from index 0, border rows included, unlike the screen, whose rows count
    // from 1.
    void operator()(const char* name, const game::Board& board) const {
        for (int row = 0; row < 16; ++row) std::printf("%s[%d]=%s\n", name, row, boardRow(board.cells[row]).c_str());
    }
    void operator()(const char* name, const std::array<game::Chaser, 5>& chasers) const {
        for (int k = 1; k <= 4; ++k) {  // slot 0 is never used
            game::forEachField(chasers[k], FieldPrinter{std::string(name) + "[" + std::to_string(k) + "]."});
        }
    }
};

inline void printState(const game::Game& game) {
    std::printf("state phase=%s\n", game::phaseName(game.phase));
    game::forEachField(game.state, FieldPrinter{});
}

class SoundLog {
public:
    // Keeps only a reference, so the sound must outlive this object.
    explicit SoundLog(sim::SimulatedSound& sound) : sound_(sound) {}
    // The entries queued since the last print; the sound forgets them once printed.
    void print() {
        const std::vector<sound::QueueEntry> entries = sound_.takeLog();
        std::printf("sound %zu new, %zu in all\n", entries.size(), sound_.queuedInAll());
        for (const auto& e : entries) {
            std::printf("%s %u %u\n", e.kind == sound::EntryKind::Gap ? "gap" : "sounding", e.ticks, e.frequency);
        }
    }

private:
    sim::SimulatedSound& sound_;
};

}  // namespace tavlik::tools
