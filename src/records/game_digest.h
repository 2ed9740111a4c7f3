#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "console/screen.h"

namespace tavlik::records {

// A fingerprint of a whole game: the key each poll read and the screen it read it on, poll by
// poll from the game's start-up. Two runs share it only when every frame was the same, so an
// edited key that still ends the game where it ended is told. It tells edits and a changed
// game apart from a faithful replay; it is no signature (anyone can replay a recording to
// compute it).
//
// 64-bit FNV-1a over, for each poll in turn: the key's length (one byte) and its bytes, the
// cursor's row and column and the current attribute (one byte each), then the screen's own
// FNV-1a (eight bytes, least significant first) over its width (one byte) and each cell of
// rows 1..25, columns 1..width: code, attribute. A blank cell (code 0, 32 or 255) counts as
// code 32 and its background alone, as it looks: a later game of a run clears its screen in the
// colour the game before left, where a fresh program clears it in grey, and both look alike.
// Written as 16 lower-case hex digits.
class GameDigest {
public:
    void polled(const console::Screen& screen, std::string_view key);
    std::uint64_t value() const { return value_; }
    std::string text() const;

private:
    std::uint64_t screenValue(const console::Screen& screen);

    std::uint64_t value_ = kOffsetBasis;
    // The screen's fingerprint is worked out again only when what it shows has changed.
    const console::Screen* seen_ = nullptr;
    std::uint64_t seenChanges_ = 0;
    std::uint64_t seenValue_ = 0;

    static constexpr std::uint64_t kOffsetBasis = 14695981039346656037ULL;
};

// True for a digest as a recording writes it: 16 lower-case hex digits.
bool isDigestText(std::string_view text);

}  // namespace tavlik::records
