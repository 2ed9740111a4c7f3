#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "console/pc_keys.h"

namespace tavlik::console {

// One keystroke as the game reads it. Its text keeps the game's form, which state dumps and
// golden runs show: one character, or code 0 and a PC scan code for an extended key; no key
// at all is the empty text.
class Key {
public:
    Key() = default;
    static Key fromText(std::string text) { return Key(std::move(text)); }
    static Key character(char c) { return Key(std::string(1, c)); }
    static Key extended(std::uint8_t scanCode) { return Key(extendedText(scanCode)); }

    const std::string& text() const { return text_; }
    bool none() const { return text_.empty(); }
    // The same key with a..z made A..Z.
    Key upperCased() const;

    bool operator==(const Key&) const = default;
    // A key against its text, as tests and scripts write keys.
    bool operator==(std::string_view text) const { return text_ == text; }

private:
    explicit Key(std::string text) : text_(std::move(text)) {}
    std::string text_;
};

// The keys the game and its front ends know by name. Each text is one or two characters, which
// a string holds in its own small buffer: making them allocates nothing and cannot throw. The
// browser's older C++ library makes them at start-up rather than at compile time; being inline,
// each is one object, and no static object of the page's build reads them.
// NOLINTBEGIN(cert-err58-cpp,bugprone-dynamic-static-initializers)
namespace keys {
inline const Key kNone;
inline const Key kEscape = Key::character(27);
inline const Key kSpace = Key::character(' ');
inline const Key kEnter = Key::character('\r');
inline const Key kTab = Key::character('\t');
// The game's own steering keys: the keypad's digits with Num Lock on.
inline const Key kUp = Key::character('8');
inline const Key kDown = Key::character('5');
inline const Key kLeft = Key::character('4');
inline const Key kRight = Key::character('6');
// Extended keys, as the PC reports them.
inline const Key kArrowUp = Key::extended(kScanUp);
inline const Key kArrowDown = Key::extended(kScanDown);
inline const Key kArrowLeft = Key::extended(kScanLeft);
inline const Key kArrowRight = Key::extended(kScanRight);
}  // namespace keys
// NOLINTEND(cert-err58-cpp,bugprone-dynamic-static-initializers)

}  // namespace tavlik::console
