#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace tavlik::console {

// Keys a terminal reports by escape sequence, and the modifiers it adds to them.
enum class NamedKey {
    Up,
    Down,
    Left,
    Right,
    Home,
    End,
    PageUp,
    PageDown,
    Insert,
    Delete,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12
};

struct Modifiers {
    bool shift = false;
    bool alt = false;
    bool control = false;
};

// xterm's modifier parameter: 1 + (1 shift, 2 alt, 4 control, 8 meta); meta counts as alt.
Modifiers modifiersFromParameter(int parameter);

// The PC text for a key: code 0 and the scan code, or nothing for a combination the PC
// keyboard has no translation for.
std::optional<std::string> extendedKeyText(NamedKey key, Modifiers modifiers);

// Alt with a letter or a digit; nothing for any other character.
std::optional<std::string> altKeyText(char character);

// The PC's scan codes of the four arrow keys.
inline constexpr std::uint8_t kScanUp = 72;
inline constexpr std::uint8_t kScanDown = 80;
inline constexpr std::uint8_t kScanLeft = 75;
inline constexpr std::uint8_t kScanRight = 77;
inline constexpr std::uint8_t kScanF1 = 59;

// Code 0 and `scanCode`.
std::string extendedText(std::uint8_t scanCode);

}  // namespace tavlik::console
