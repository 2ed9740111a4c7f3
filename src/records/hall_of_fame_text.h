#pragma once
#include <cstddef>
#include <string>
#include <string_view>

#include "records/hall_of_fame.h"

namespace tavlik::records {

// The table as a file: plain lines of printable ASCII, each ended by a line feed.
//
//   tavlik-hall-of-fame 1
//   game points=1234 mazes=3 delay=100000 ended=2025-01-31T14:05:09 arrows=no recording=game-20250131-140509.script
//   end games=1
//
// One "game" line per game, in the order they ended; "recording=-" when none is kept; a daily
// game's line has "daily=2025-01-31" (its UTC date) before the recording. The
// last line counts the games, so a cut-off file is told from a short one.
inline constexpr std::string_view kTableHeader = "tavlik-hall-of-fame 1";
// Far more than a lifetime of games (about 80,000): a larger file is not one of ours.
inline constexpr std::size_t kMaxTableBytes = std::size_t{8} << 20;
// The longest line the reader takes, line feed left out.
inline constexpr std::size_t kMaxLineBytes = 256;
// The most games a table holds: so many lines of the longest length still fit in the reader's
// bound, so no table the keeping writes is one its reader refuses.
inline constexpr std::size_t kMostGames = kMaxTableBytes / (kMaxLineBytes + 1) - 2;

std::string tableText(const HallOfFame& table);

// The table, or why the text is not one.
struct TableReading {
    HallOfFame table;
    std::string fault;  // empty when the text is a table
};
TableReading readTableText(std::string_view text);

}  // namespace tavlik::records
