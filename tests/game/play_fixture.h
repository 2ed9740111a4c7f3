#pragma once
// A small hand-built game in the Playing phase: an open maze of dots with the colours level
// setup sets, the player on its start cell and each chaser shut in a box of walls around its
// start cell, so that play near the centre is not disturbed by them.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game/game.h"
#include "game/game_state.h"
#include "game/level_setup.h"
#include "game/maze_geometry.h"
#include "game/screen_layout.h"
#include "game/test_services.h"
#include "support/random_source.h"

namespace tavlik::testing {

inline constexpr int kFixtureDotGlyph = 250;

inline std::string glyph(int code) { return std::string(1, static_cast<char>(code)); }

// The state the game's generator is in after `draws` draws from `state` (its own sequence is
// pinned by known values in the random source's tests).
inline std::uint32_t stateAfterDraws(std::uint32_t state, int draws = 1) {
    support::RandomSource random;
    random.setState(state);
    for (int i = 0; i < draws; ++i) random.next();
    return random.state();
}

// The first generator state whose next draws give, in order, quarters (the integer part of
// four times the draw) that satisfy `wanted`.
template <typename... Wanted>
std::uint32_t stateGivingQuarters(Wanted... wanted) {
    for (std::uint32_t start = 0; start < (1u << 24); ++start) {
        support::RandomSource random;
        random.setState(start);
        const bool matches = (wanted(static_cast<int>(static_cast<double>(random.next()) * 4.0)) && ...);
        if (matches) return start;
    }
    ADD_FAILURE() << "no generator state gives the wanted draws";
    return 0;
}

inline bool isZero(int quarter) { return quarter == 0; }
inline bool isNonZero(int quarter) { return quarter != 0; }
inline auto equals(int value) {
    return [value](int quarter) { return quarter == value; };
}

// Names the cases of a parameterised test by their `name` field.
struct CaseName {
    template <typename Param>
    std::string operator()(const ::testing::TestParamInfo<Param>& param) const {
        return param.param.name;
    }
};

class PlayFixture : public ::testing::Test {
protected:
    PlayFixture() {
        test.platform.setPauseObserver([this](std::int64_t steps) { pauses.push_back(steps); });
        game::GameState& state = game.state;
        game::setLevelColours(state);
        state.dotGlyph = kFixtureDotGlyph;
        state.force = 3;
        state.playerRow = 7;
        state.playerCol = 7;
        state.playerGlyph = "@";
        for (int row = 1; row <= 13; ++row) {
            for (int column = 1; column <= 13; ++column) state.board.at(row, column) = glyph(kFixtureDotGlyph);
        }
        for (int k = 1; k <= 4; ++k) {
            const auto [row, column] = game::kChaserStarts[k];
            placeChaser(k, row, column);
            for (const auto& [dr, dc] : {std::pair{-1, 0}, {1, 0}, {0, -1}, {0, 1}}) setWall(row + dr, column + dc);
        }
        state.dotsTotal = 0;
        for (int row = 1; row <= 13; ++row) {
            for (int column = 1; column <= 13; ++column)
                if (state.board.at(row, column) == glyph(kFixtureDotGlyph)) ++state.dotsTotal;
        }
        test.console.setTextWidth(40);
        test.console.setColour(state.dotColour, 0);  // as level setup leaves it
        game.phase = game::Phase::Playing;
    }

    void setWall(int row, int column) { game.state.board.at(row, column) = glyph(178); }
    void placeChaser(int k, int row, int column) {
        game::Chaser& chaser = game.state.chasers[k];
        chaser.row = static_cast<std::int16_t>(row);
        chaser.col = static_cast<std::int16_t>(column);
        chaser.glyph = std::string(1, "WXYZ"[k - 1]);
    }
    void placePlayer(int row, int column) {
        game.state.playerRow = static_cast<std::int16_t>(row);
        game.state.playerCol = static_cast<std::int16_t>(column);
    }

    // The screen cell that shows Board cell (row, column).
    const console::Cell& shownAt(int row, int column) const {
        return test.console.screen().cell(game::screenRow(row), game::screenColumn(column));
    }
    // `length` characters of screen row `row` from `column`.
    std::string screenText(int row, int column, int length) const {
        std::string text;
        for (int c = column; c < column + length; ++c)
            text += static_cast<char>(test.console.screen().cell(row, c).code);
        return text;
    }
    std::uint8_t currentAttribute() const { return test.console.screen().attribute(); }

    TestServices test;
    game::Game& game = test.run.game;
    std::vector<std::int64_t> pauses;  // the steps of every pause asked for
};

}  // namespace tavlik::testing
