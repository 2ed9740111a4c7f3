/*
 * Checks that text from outside is shown without its control bytes reaching the terminal:
 * escapedText turns them into visible \x codes, and escapedExcerpt does the same for a bounded
 * first part.
 */
#include "support/escaped_text.h"

#include <gtest/gtest.h>

#include <string>

namespace tavlik::support {
namespace {

TEST(EscapedText, ShowsEveryControlAndStrayByteAsHexAndKeepsPrintableText) {
    const struct {
        const char* what;
        // A std::string, since the NUL case holds a zero byte and needs its length given. Some
        // literals below are split because a hex escape would swallow the digit after it: "\x9b2"
        // is one escape.
        std::string text;
        std::string shown;
    } cases[] = {
        {"plain", "key 3 x", "key 3 x"},
        {"window title (OSC)", "\x1b]0;PWNED\x07", "\\x1b]0;PWNED\\x07"},
        {"clear and cursor report (CSI)", "\x1b[2J\x1b[6n", "\\x1b[2J\\x1b[6n"},
        {"clipboard (OSC 52)", "\x1b]52;c;aGk=\x1b\\", "\\x1b]52;c;aGk=\\x1b\\x5c"},
        {"line feed, carriage return, tab, DEL", "a\nb\rc\td\x7f", "a\\x0ab\\x0dc\\x09d\\x7f"},
        {"8-bit C1 (CSI, OSC, ST)",
         "\x9b"
         "2J\x9d"
         "0;x\x9c",
         "\\x9b2J\\x9d0;x\\x9c"},
        {"C1 in its UTF-8 form",
         "\xc2\x9b"
         "2J",
         "\\xc2\\x9b2J"},
        {"UTF-8 text stays", "caf\xc3\xa9 \xe2\x82\xac", "caf\xc3\xa9 \xe2\x82\xac"},
        {"a cut UTF-8 sequence", "\xe2\x82", "\\xe2\\x82"},
        {"an overlong ESC", "\xc0\x9b", "\\xc0\\x9b"},
        {"a backslash is escaped too", "a\\x1b", "a\\x5cx1b"},
        {"NUL", std::string("a\0b", 3), "a\\x00b"},
    };
    for (const auto& c : cases) EXPECT_EQ(escapedText(c.text), c.shown) << c.what;
}

TEST(EscapedText, AnExcerptIsCutAndMarked) {
    EXPECT_EQ(escapedExcerpt("short"), "short");
    // A text of exactly the limit is whole, so it gets no dots.
    EXPECT_EQ(escapedExcerpt(std::string(kExcerptBytes, 'x')), std::string(kExcerptBytes, 'x'));
    EXPECT_EQ(escapedExcerpt(std::string(kExcerptBytes + 1, 'x')), std::string(kExcerptBytes, 'x') + "...");
    // root:x:0:0:root:/root:/bin/bash is no more than its first bytes.
    EXPECT_EQ(escapedExcerpt("root:x:0:0:root:/root:/bin/bash", 10), "root:x:0:0...");
    // The limit counts bytes before escaping: ESC, [, 2 and J are four, shown as seven characters.
    EXPECT_EQ(escapedExcerpt("\x1b[2J\x1b[2J", 4), "\\x1b[2J...");
}

}  // namespace
}  // namespace tavlik::support
