/*
 * Folds each poll of a game into one running 64-bit value in which the order of the bytes counts.
 * polled mixes in the key, the cursor and the attribute, then the screen's own fingerprint from
 * screenValue, which remembers its last result. text writes the value in the form isDigestText
 * accepts.
 */
#include "records/game_digest.h"

#include <cstdio>

namespace tavlik::records {

namespace {

constexpr std::uint64_t kPrime = 1099511628211ULL;
constexpr std::size_t kDigestDigits = 16;
constexpr std::uint8_t kBackground = 0x70;

void mix(std::uint64_t& value, std::uint8_t byte) {
    // FNV-1a takes the xor before the multiplication; the other order gives different digests. The
    // product wraps modulo 2^64, as the hash expects.
    value ^= byte;
    value *= kPrime;
}

std::uint8_t low(int value) { return static_cast<std::uint8_t>(value); }

}  // namespace

std::uint64_t GameDigest::screenValue(const console::Screen& screen) {
    // The address is compared as well as the change count, since two screens can have the same
    // count.
    if (seen_ == &screen && seenChanges_ == screen.changes()) return seenValue_;
    std::uint64_t value = kOffsetBasis;
    mix(value, low(screen.width()));
    for (int row = 1; row <= console::Screen::kRows; ++row) {
        for (int column = 1; column <= screen.width(); ++column) {
            const console::Cell& cell = screen.cell(row, column);
            const bool blank = cell.code == ' ' || cell.code == 0 || cell.code == 255;
            mix(value, blank ? std::uint8_t{' '} : cell.code);
            // A blank with attribute 0x1E is mixed as 0x10: its foreground bits and the top bit
            // are dropped.
            mix(value, blank ? static_cast<std::uint8_t>(cell.attribute & kBackground) : cell.attribute);
        }
    }
    seen_ = &screen;
    seenChanges_ = screen.changes();
    seenValue_ = value;
    return value;
}

void GameDigest::polled(const console::Screen& screen, std::string_view key) {
    mix(value_, low(static_cast<int>(key.size())));
    for (const char c : key) mix(value_, static_cast<std::uint8_t>(c));
    mix(value_, low(screen.cursorRow()));
    mix(value_, low(screen.cursorColumn()));
    mix(value_, screen.attribute());
    const std::uint64_t shown = screenValue(screen);
    for (int shift = 0; shift < 64; shift += 8) mix(value_, static_cast<std::uint8_t>(shown >> shift));
}

std::string GameDigest::text() const {
    // One more than the 16 digits, for the terminating zero.
    char hex[kDigestDigits + 1];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(value_));
    return hex;
}

bool isDigestText(std::string_view text) {
    if (text.size() != kDigestDigits) return false;
    for (const char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

}  // namespace tavlik::records
