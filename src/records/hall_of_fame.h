#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "records/game_record.h"

namespace tavlik::records {

// How many games the scores show, and how many of the last and of the best keep their
// recordings.
inline constexpr std::size_t kBestShown = 10;
inline constexpr std::size_t kRecordingsKept = 10;

// Every game kept, in the order the games ended.
struct HallOfFame {
    std::vector<GameRecord> games;
};

// The games' indices from the best down: more points first, and of equal points the one that
// ended first.
std::vector<std::size_t> bestFirst(const HallOfFame& table);

// The 1-based place of games[index] among all the games.
std::size_t placeOf(const HallOfFame& table, std::size_t index);

// Keeps at most `most` games (20 or more): beyond it, only the most / 2 best and the latest
// others, in the order they ended. The game that ended last always stays.
void keepBestAndLatest(HallOfFame& table, std::size_t most);

// Forgets the recordings of the games that are neither among the last ten nor the ten best,
// and returns their file names, to be deleted once the table that forgets them is in place.
std::vector<std::string> dropOldRecordings(HallOfFame& table);

}  // namespace tavlik::records
