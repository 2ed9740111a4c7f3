#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "records/hall_of_fame.h"

namespace tavlik::records {

// 1234567 as "1,234,567".
std::string groupedNumber(std::int64_t value);
// 1 as "1st", 12 as "12th", 22 as "22nd".
std::string ordinal(std::size_t place);
// The /D switch that gives `delayCount`: 100000 as "/D100", 1500 as "/D1.5".
std::string delaySwitch(std::int32_t delayCount);

// "1,234 points, 1 maze".
std::string pointsAndMazesText(std::int64_t points, std::int64_t mazes);

// What `tavlik --scores` prints: the best ten and the number of games in all.
std::string scoresText(const HallOfFame& table);

// The line left on the terminal for a game of this run once the program ends, e.g.
// "Tavlik: 1,234 points, 3 mazes: 2nd best of 17 games (tavlik --scores)".
std::string endOfRunLine(const GameRecord& game, std::size_t place, std::size_t games);
// The same without the terminal's pointer to --scores: a page shows its hall of fame itself.
std::string placeLine(const GameRecord& game, std::size_t place, std::size_t games);
// The same when the game could not be kept: its points and mazes, and why (left out when
// `why` is empty, for a reason already given).
std::string notKeptLine(const GameRecord& game, const std::string& why);

}  // namespace tavlik::records
