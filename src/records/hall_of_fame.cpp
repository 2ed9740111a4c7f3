/*
 * Ranks the games of the table and thins it out by rank and age. The table is in the order the
 * games ended, so an index serves as a game's age. Both thinning functions take their choice from
 * bestAndLatest, which marks games by index, and therefore use the marks before any game changes
 * its place.
 */
#include "records/hall_of_fame.h"

#include <algorithm>
#include <numeric>

namespace tavlik::records {

std::vector<std::size_t> bestFirst(const HallOfFame& table) {
    std::vector<std::size_t> order(table.games.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    // The sort must be stable: it leaves equal points in index order, the earlier game first.
    // placeOf applies the same tie rule, so a game's place is its position here plus one.
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return table.games[a].points > table.games[b].points; });
    return order;
}

std::size_t placeOf(const HallOfFame& table, std::size_t index) {
    const auto& games = table.games;
    const auto ahead = [&](std::size_t other) {
        return games[other].points > games[index].points ||
               (games[other].points == games[index].points && other < index);
    };
    std::size_t place = 1;
    for (std::size_t other = 0; other < games.size(); ++other) place += ahead(other) ? 1 : 0;
    return place;
}

namespace {

// Which games are among the `latest` last and the `best` best.
std::vector<bool> bestAndLatest(const HallOfFame& table, std::size_t best, std::size_t latest) {
    const std::size_t count = table.games.size();
    std::vector<bool> kept(count, false);
    // The test keeps the unsigned subtraction from wrapping when there are fewer games than
    // `latest`. With 5 games and `latest` 2, games 3 and 4 are marked.
    for (std::size_t i = count > latest ? count - latest : 0; i < count; ++i) kept[i] = true;
    const auto order = bestFirst(table);
    for (std::size_t i = 0; i < std::min(best, order.size()); ++i) kept[order[i]] = true;
    return kept;
}

}  // namespace

void keepBestAndLatest(HallOfFame& table, std::size_t most) {
    if (table.games.size() <= most) return;
    // The two shares add up to `most`: 21 gives 10 best and 11 latest. A game in both is marked
    // once, so fewer than `most` may stay.
    const std::vector<bool> kept = bestAndLatest(table, most / 2, most - most / 2);
    std::vector<GameRecord> games;
    for (std::size_t i = 0; i < table.games.size(); ++i) {
        if (kept[i]) games.push_back(std::move(table.games[i]));
    }
    table.games = std::move(games);
}

std::vector<std::string> dropOldRecordings(HallOfFame& table) {
    auto& games = table.games;
    const std::vector<bool> kept = bestAndLatest(table, kRecordingsKept, kRecordingsKept);
    const std::size_t count = games.size();

    std::vector<std::string> dropped;
    for (std::size_t i = 0; i < count; ++i) {
        if (kept[i] || games[i].recording.empty()) continue;
        dropped.push_back(std::move(games[i].recording));
        // A moved-from string has no specified content, and empty is what marks a game without a
        // recording.
        games[i].recording.clear();
    }
    return dropped;
}

}  // namespace tavlik::records
