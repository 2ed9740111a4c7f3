#pragma once
// The headless runner's output: the screen as text and attributes, the GameState one field a
// line, and the note-queue entries.
#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "console/cp437.h"
#include "console/screen.h"
#include "game/game.h"
#include "sound/simulated_sound.h"

namespace tavlik::tools {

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
        for (int column = 1; column <= screen.width(); ++column) console::appendGlyph(text, screen.cell(row, column).code);
        std::printf("%s|\n", text.c_str());
    }
    std::printf("attributes\n");
    for (int row = 1; row <= console::Screen::kRows; ++row) {
        for (int column = 1; column <= screen.width(); ++column) std::printf("%02x", screen.cell(row, column).attribute);
        std::printf("\n");
    }
}

inline void printState(const game::Game& game) {
    const auto& s = game.state;
    std::printf("state phase=%s\n", game::phaseName(game.phase));
    const std::pair<const char*, long> numbers[] = {
        {"textColour", s.textColour}, {"wallColour", s.wallColour}, {"playerColour", s.playerColour},
        {"introPlayed", s.introPlayed}, {"chaserColour", s.chaserColour}, {"dotColour", s.dotColour},
        {"promptColour", s.promptColour}, {"rolledOver", s.rolledOver}, {"delayCount", s.delayCount}};
    for (const auto& [name, value] : numbers) std::printf("%s=%ld\n", name, value);
    std::printf("numberFormat=%s\ncommandLine=%s\n", escaped(s.numberFormat).c_str(), escaped(s.commandLine).c_str());
    std::printf("score=%d\ndotsTotal=%d\ndotGlyph=%d\n", s.score, s.dotsTotal, s.dotGlyph);
    for (int row = 0; row < 16; ++row) {
        std::string text;
        for (const auto& cell : s.board.cells[row]) {
            if (cell.empty()) {
                text += '.';
            } else {
                console::appendGlyph(text, static_cast<std::uint8_t>(cell[0]));
            }
        }
        std::printf("board[%d]=%s\n", row, text.c_str());
    }
    std::printf("mazeName=%s\n", escaped(s.mazeName).c_str());
    for (int k = 1; k <= 4; ++k) {
        const auto& c = s.chasers[k];
        std::printf("chasers[%d].row=%d\nchasers[%d].col=%d\nchasers[%d].glyph=%s\nchasers[%d].heading=%d\n", k,
                    c.row, k, c.col, k, escaped(c.glyph).c_str(), k, c.heading);
    }
    std::printf("force=%d\nplayerRow=%d\nplayerCol=%d\nplayerGlyph=%s\n", s.force, s.playerRow, s.playerCol,
                escaped(s.playerGlyph).c_str());
    std::printf("keyRead=%s\nkeyHeld=%s\ndotsEaten=%d\nplayAnswer=%s\n", escaped(s.keyRead).c_str(),
                escaped(s.keyHeld).c_str(), s.dotsEaten, escaped(s.playAnswer).c_str());
}

class SoundLog {
public:
    explicit SoundLog(sound::SimulatedSound& sound) : sound_(sound) {}
    // The entries queued since the last print; the sound forgets them once printed.
    void print() {
        const std::vector<sound::QueueEntry> entries = sound_.takeLog();
        std::printf("sound %zu new, %zu in all\n", entries.size(), sound_.queuedInAll());
        for (const auto& e : entries) {
            std::printf("%s %u %u\n", e.kind == sound::EntryKind::Gap ? "gap" : "sounding", e.ticks, e.frequency);
        }
    }

private:
    sound::SimulatedSound& sound_;
};

}  // namespace tavlik::tools
