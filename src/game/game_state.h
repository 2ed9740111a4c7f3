#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <tuple>
#include <type_traits>

#include "console/cp437.h"
#include "console/key.h"

namespace tavlik::game {

// Flags are 16-bit integers holding 0 or -1, as the game's integer arithmetic expects.
inline constexpr std::int16_t kFalse = 0;
inline constexpr std::int16_t kTrue = -1;

// Code page 437 glyphs.
inline constexpr char kWallGlyph = static_cast<char>(console::glyph::kDarkShade);
inline constexpr char kEmptyGlyph = ' ';

// 16 x 16 cells addressed (row, column), 0..15. A cell holds one glyph or the empty text;
// only rows and columns 1..13 are ever written, so the border reads as empty.
struct Board {
    std::array<std::array<std::string, 16>, 16> cells{};

    std::string& at(int row, int column) { return cells[row][column]; }
    const std::string& at(int row, int column) const { return cells[row][column]; }
};

struct Chaser {
    std::int16_t row = 0;
    std::int16_t col = 0;
    std::string glyph;
    std::int16_t heading = 0;  // 0..3
};

enum class Phase { StartUp, Help, LevelSetup, Playing, StageClear, GameOver, PlayAgain, Exit };

const char* phaseName(Phase phase);

// All of the game's data, in one record.
struct GameState {
    std::int16_t textColour = 0;
    std::int16_t wallColour = 0;
    std::int16_t playerColour = 0;
    std::int16_t introPlayed = kFalse;
    std::int16_t chaserColour = 0;
    std::int16_t dotColour = 0;
    std::int16_t promptColour = 0;
    std::int16_t rolledOver = kFalse;
    std::int32_t delayCount = 0;
    std::string numberFormat = std::string(4, '\0');
    std::string commandLine;
    std::int16_t score = 0;
    std::int16_t dotsTotal = 0;
    std::int16_t dotGlyph = 0;
    Board board;
    std::string mazeName;
    std::array<Chaser, 5> chasers{};  // indices 1..4; index 0 unused
    std::int16_t force = 0;
    std::int16_t playerRow = 0;
    std::int16_t playerCol = 0;
    std::string playerGlyph;
    console::Key keyRead;
    console::Key keyHeld;
    std::int16_t dotsEaten = 0;
    console::Key playAnswer;
};

// Every field of the record by name, in record order: what a dump of the state walks, so
// that a field added to the record and forgotten here fails to compile (see below).
template <typename Record, typename Field>
struct NamedField {
    const char* name;
    Field Record::*member;
};
template <typename Record, typename Field>
NamedField(const char*, Field Record::*) -> NamedField<Record, Field>;

inline constexpr auto kChaserFields =
    std::make_tuple(NamedField{"row", &Chaser::row}, NamedField{"col", &Chaser::col},
                    NamedField{"glyph", &Chaser::glyph}, NamedField{"heading", &Chaser::heading});

inline constexpr auto kGameStateFields = std::make_tuple(
    NamedField{"textColour", &GameState::textColour}, NamedField{"wallColour", &GameState::wallColour},
    NamedField{"playerColour", &GameState::playerColour}, NamedField{"introPlayed", &GameState::introPlayed},
    NamedField{"chaserColour", &GameState::chaserColour}, NamedField{"dotColour", &GameState::dotColour},
    NamedField{"promptColour", &GameState::promptColour}, NamedField{"rolledOver", &GameState::rolledOver},
    NamedField{"delayCount", &GameState::delayCount}, NamedField{"numberFormat", &GameState::numberFormat},
    NamedField{"commandLine", &GameState::commandLine}, NamedField{"score", &GameState::score},
    NamedField{"dotsTotal", &GameState::dotsTotal}, NamedField{"dotGlyph", &GameState::dotGlyph},
    NamedField{"board", &GameState::board}, NamedField{"mazeName", &GameState::mazeName},
    NamedField{"chasers", &GameState::chasers}, NamedField{"force", &GameState::force},
    NamedField{"playerRow", &GameState::playerRow}, NamedField{"playerCol", &GameState::playerCol},
    NamedField{"playerGlyph", &GameState::playerGlyph}, NamedField{"keyRead", &GameState::keyRead},
    NamedField{"keyHeld", &GameState::keyHeld}, NamedField{"dotsEaten", &GameState::dotsEaten},
    NamedField{"playAnswer", &GameState::playAnswer});

// Calls visit(name, value) for every field of `record` (a GameState or a Chaser), in record
// order.
template <typename Record, typename Visit>
void forEachField(Record& record, Visit&& visit) {
    const auto& fields = [] {
        if constexpr (std::is_same_v<std::remove_const_t<Record>, Chaser>) {
            return kChaserFields;
        } else {
            return kGameStateFields;
        }
    }();
    std::apply([&](const auto&... field) { (visit(field.name, record.*field.member), ...); }, fields);
}

namespace detail {
// Converts to anything: counts how many initialisers the record takes, i.e. its fields.
struct AnyField {
    template <typename T>
    operator T() const;  // never defined: only used in unevaluated checks
};

template <typename Record, typename... Fields>
constexpr std::size_t fieldCount() {
    if constexpr (requires { Record{Fields{}..., AnyField{}}; }) {
        return fieldCount<Record, Fields..., AnyField>();
    } else {
        return sizeof...(Fields);
    }
}
}  // namespace detail

static_assert(std::tuple_size_v<decltype(kGameStateFields)> == detail::fieldCount<GameState>(),
              "every GameState field must be listed in kGameStateFields");
static_assert(std::tuple_size_v<decltype(kChaserFields)> == detail::fieldCount<Chaser>(),
              "every Chaser field must be listed in kChaserFields");

// Every field back to its value at program start, every Board cell empty.
void clearAll(GameState& state);

// The Board's cell texts for a wall and for the current maze's dot.
inline bool isWall(const std::string& cell) { return cell.size() == 1 && cell.front() == kWallGlyph; }
inline std::string dotText(const GameState& state) { return std::string(1, static_cast<char>(state.dotGlyph)); }

}  // namespace tavlik::game
