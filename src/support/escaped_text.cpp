/*
 * Makes text printable by copying valid printable UTF-8 sequences and writing every other byte as
 * \x and two hex digits. A single check decides, at each position, how many bytes may be copied.
 * The shortened form cuts the input first, then escapes it the same way.
 */
#include "support/escaped_text.h"

#include <cstdint>
#include <cstdio>

namespace tavlik::support {

namespace {

// The length of the valid UTF-8 sequence of a printable character at `at`; 0 for anything
// else (a control, a stray or cut byte, an overlong form, a surrogate).
std::size_t printableSequence(std::string_view text, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    // A backslash is escaped as well, so one in the result always begins an escape.
    if (lead >= 0x20 && lead < 0x7f) return lead == '\\' ? 0 : 1;
    std::size_t length = 0;
    std::uint32_t code = 0;
    // Leads 0xc0 and 0xc1 could only start overlong forms, so the range begins at 0xc2.
    if (lead >= 0xc2 && lead <= 0xdf) {
        length = 2;
        code = lead & 0x1fu;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        length = 3;
        code = lead & 0x0fu;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        length = 4;
        code = lead & 0x07u;
    } else {
        return 0;
    }
    // Checked before the loop reads the following bytes, which would otherwise run past the end.
    if (at + length > text.size()) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xc0u) != 0x80u) return 0;
        code = (code << 6) | (byte(at + i) & 0x3fu);
    }
    // Catches forms the lead ranges let through: e0 80 80 decodes to 0.
    const bool overlong = (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
    const bool c1 = code >= 0x80 && code < 0xa0;
    const bool surrogate = code >= 0xd800 && code < 0xe000;
    // Lead 0xf4 can still exceed the limit: f4 90 80 80 decodes to 0x110000.
    return overlong || c1 || surrogate || code > 0x10ffff ? 0 : length;
}

}  // namespace

std::string escapedText(std::string_view text) {
    std::string shown;
    shown.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        if (const std::size_t length = printableSequence(text, at); length > 0) {
            shown.append(text.substr(at, length));
            at += length;
            continue;
        }
        char hex[8];
        std::snprintf(hex, sizeof hex, "\\x%02x", static_cast<unsigned char>(text[at]));
        shown += hex;
        // Only one byte is skipped, so a valid character right after a bad byte is still copied.
        ++at;
    }
    return shown;
}

// `most` counts input bytes, so the result can be longer. A cut inside a character leaves its
// first bytes escaped: c3 a9 with `most` 1 shows \xc3 and the dots.
std::string escapedExcerpt(std::string_view text, std::size_t most) {
    if (text.size() <= most) return escapedText(text);
    return escapedText(text.substr(0, most)) + "...";
}

}  // namespace tavlik::support
