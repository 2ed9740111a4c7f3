#include "console/pc_keys.h"

#include <array>
#include <string_view>

namespace tavlik::console {

namespace {

// Scan codes of F1..F12, plain and with Shift, Control and Alt.
constexpr std::array<std::uint8_t, 12> kFunctionPlain = {kScanF1, 60, 61, 62, 63, 64, 65, 66, 67, 68, 133, 134};
constexpr std::array<std::uint8_t, 12> kFunctionShift = {84, 85, 86, 87, 88, 89, 90, 91, 92, 93, 135, 136};
constexpr std::array<std::uint8_t, 12> kFunctionControl = {94, 95, 96, 97, 98, 99, 100, 101, 102, 103, 137, 138};
constexpr std::array<std::uint8_t, 12> kFunctionAlt = {104, 105, 106, 107, 108, 109, 110, 111, 112, 113, 139, 140};

// Up, Down, Left, Right, Home, End, PageUp, PageDown, Insert, Delete; 0 where the PC gives
// nothing (Control with Insert or Delete).
constexpr std::array<std::uint8_t, 10> kEditingPlain = {kScanUp, kScanDown, kScanLeft, kScanRight, 71,
                                                        79,      73,        81,        82,         83};
constexpr std::array<std::uint8_t, 10> kEditingControl = {141, 145, 115, 116, 119, 117, 132, 118, 0, 0};

// Alt+letter scan codes by the letter's place in the alphabet.
constexpr std::string_view kLetterRows[] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
constexpr std::uint8_t kLetterRowStarts[] = {16, 30, 44};

}  // namespace

Modifiers modifiersFromParameter(int parameter) {
    const int bits = parameter - 1;
    if (bits <= 0) return {};
    return Modifiers{(bits & 1) != 0, (bits & 10) != 0, (bits & 4) != 0};
}

std::string extendedText(std::uint8_t scanCode) { return std::string{'\0', static_cast<char>(scanCode)}; }

std::optional<std::string> extendedKeyText(NamedKey key, Modifiers modifiers) {
    const auto index = static_cast<std::size_t>(key);
    if (key >= NamedKey::F1) {
        const std::size_t function = index - static_cast<std::size_t>(NamedKey::F1);
        if (modifiers.alt) return extendedText(kFunctionAlt[function]);
        if (modifiers.control) return extendedText(kFunctionControl[function]);
        if (modifiers.shift) return extendedText(kFunctionShift[function]);
        return extendedText(kFunctionPlain[function]);
    }
    if (modifiers.alt) return std::nullopt;
    // The PC reports Shift with a grey editing key as the plain key.
    const std::uint8_t code = modifiers.control ? kEditingControl[index] : kEditingPlain[index];
    if (code == 0) return std::nullopt;
    return extendedText(code);
}

std::optional<std::string> altKeyText(char character) {
    if (character >= '1' && character <= '9') return extendedText(static_cast<std::uint8_t>(120 + character - '1'));
    if (character == '0') return extendedText(129);
    const char lower = (character >= 'A' && character <= 'Z') ? static_cast<char>(character - 'A' + 'a') : character;
    for (std::size_t row = 0; row < 3; ++row) {
        const auto place = kLetterRows[row].find(lower);
        if (place != std::string_view::npos) {
            return extendedText(static_cast<std::uint8_t>(kLetterRowStarts[row] + place));
        }
    }
    return std::nullopt;
}

}  // namespace tavlik::console
