/*
 * Byte-wise text helpers that know neither locale nor UTF-8; the search and the slice count
 * positions from 1, the digit reader from 0.
 */
#include "support/text.h"

namespace tavlik::support {

std::string upperCaseAscii(std::string_view text) {
    std::string result(text);
    for (char& each : result) each = upperCaseAscii(each);
    return result;
}

std::size_t findText(std::string_view text, std::string_view pattern) {
    // Tested first, because find() places an empty pattern in an empty text at 0, which would come
    // out as 1.
    if (text.empty()) return 0;
    const auto at = text.find(pattern);
    return at == std::string_view::npos ? 0 : at + 1;
}

std::string substring(std::string_view text, std::size_t start, std::size_t count) {
    // Keeps start - 1 from wrapping at 0 and substr from throwing past the end.
    if (start < 1 || start > text.size()) return {};
    return std::string(text.substr(start - 1, count));
}

std::optional<int> readDigits(std::string_view text, std::size_t& at, std::size_t width) {
    if (at + width > text.size()) return std::nullopt;
    int value = 0;
    for (std::size_t i = 0; i < width; ++i) {
        const char c = text[at + i];
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    // Moved only on success: a failed read leaves `at` where it was.
    at += width;
    return value;
}

}  // namespace tavlik::support
