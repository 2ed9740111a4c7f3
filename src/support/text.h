#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace tavlik::support {

// 1-based position of the first `pattern` in `text`, 0 when absent. An empty text gives 0,
// an empty pattern in a non-empty text gives 1.
std::size_t findText(std::string_view text, std::string_view pattern);

// Up to `count` characters from the 1-based `start`; past the end gives the empty text.
std::string substring(std::string_view text, std::size_t start, std::size_t count);

}  // namespace tavlik::support
