#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tavlik::support {

// 1-based position of the first `pattern` in `text`, 0 when absent. An empty text gives 0,
// an empty pattern in a non-empty text gives 1.
std::size_t findText(std::string_view text, std::string_view pattern);

// Up to `count` characters from the 1-based `start`; past the end gives the empty text.
std::string substring(std::string_view text, std::size_t start, std::size_t count);

// "a".."z" become "A".."Z"; every other byte, codes 128..255 included, stays as it is. The
// command line, the music strings and the keyboard answers are all upper-cased this way.
constexpr char upperCaseAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
std::string upperCaseAscii(std::string_view text);

// Exactly `width` decimal digits at `at` as a number, advancing past them; nullopt otherwise.
std::optional<int> readDigits(std::string_view text, std::size_t& at, std::size_t width);

}  // namespace tavlik::support
