/*
 * Checks the translation between code page 437 bytes and Unicode in both directions: bytes to
 * UTF-8 text through glyph, and characters back to upper-half codes.
 */
#include "console/cp437.h"

#include <gtest/gtest.h>

#include <string>

namespace tavlik::console {
namespace {

std::string glyph(std::uint8_t code) {
    std::string out;
    appendGlyph(out, code);
    return out;
}

TEST(Cp437, GameBlockGlyphsAreTheCodePageCharacters) {
    const std::pair<std::uint8_t, std::string> cases[] = {{177, "\u2592"}, {178, "\u2593"}, {219, "\u2588"},
                                                          {249, "\u2219"}, {250, "\u00B7"}, {254, "\u25A0"}};
    for (const auto& [code, utf8] : cases) EXPECT_EQ(glyph(code), utf8) << int(code);
}

TEST(Cp437, PrintableAsciiIsItself) {
    for (int code = 32; code < 127; ++code) {
        EXPECT_EQ(glyph(static_cast<std::uint8_t>(code)), std::string(1, static_cast<char>(code)));
    }
    // Control codes still give something to draw: 0 a blank, 1 a face, 127 a house.
    EXPECT_EQ(glyph(0), " ");
    EXPECT_EQ(glyph(1), "\u263A");
    EXPECT_EQ(glyph(127), "\u2302");
}

TEST(Cp437, UpperHalfIsOneToOneAndReadsBack) {
    for (int code = 128; code < 256; ++code) {
        const char32_t character = cp437ToUnicode(static_cast<std::uint8_t>(code));
        EXPECT_GE(static_cast<std::uint32_t>(character), 0xA0u) << code;
        // Reading each code back also proves that no two codes share a character, since a shared
        // one could return only one of them.
        EXPECT_EQ(unicodeToCp437High(character), code) << code;
    }
    // 'A' is in the code page, but as 65, below the half this lookup answers for; the euro sign
    // has no code at all.
    EXPECT_EQ(unicodeToCp437High(U'A'), std::nullopt);
    EXPECT_EQ(unicodeToCp437High(U'\u20AC'), std::nullopt);
}

TEST(Cp437, Utf8LengthsFollowTheCodePoint) {
    EXPECT_EQ(glyph(130), "\xC3\xA9");      // é, two bytes
    EXPECT_EQ(glyph(219), "\xE2\x96\x88");  // full block, three bytes
}

}  // namespace
}  // namespace tavlik::console
