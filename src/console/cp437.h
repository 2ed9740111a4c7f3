#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace tavlik::console {

// The block and dot characters the game draws its mazes with.
namespace glyph {
inline constexpr std::uint8_t kMediumShade = 177;
inline constexpr std::uint8_t kDarkShade = 178;
inline constexpr std::uint8_t kFullBlock = 219;
inline constexpr std::uint8_t kBullet = 249;
inline constexpr std::uint8_t kMiddleDot = 250;
inline constexpr std::uint8_t kBlackSquare = 254;
}  // namespace glyph

// The Unicode character that shows code page 437 code `code` (0 shows as a blank).
char32_t cp437ToUnicode(std::uint8_t code);

// Appends the UTF-8 form of `code`'s glyph to `out`.
void appendGlyph(std::string& out, std::uint8_t code);

// The code 128..255 whose glyph is `character`, if any: how a typed non-ASCII character
// reaches the game.
std::optional<std::uint8_t> unicodeToCp437High(char32_t character);

}  // namespace tavlik::console
