/*
 * Ranks the games by points and decides which recordings to forget. The table stays in the order
 * of ending; ranking works on indices, and an earlier index wins a tie in both bestFirst and
 * placeOf, so the two agree.
 */
#include "records/hall_of_fame.h"

#include <algorithm>
#include <numeric>

namespace tavlik::records {

std::vector<std::size_t> bestFirst(const HallOfFame& table) {
    std::vector<std::size_t> order(table.games.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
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

std::vector<std::string> dropOldRecordings(HallOfFame& table) {
    auto& games = table.games;
    std::vector<bool> kept(games.size(), false);
    const std::size_t count = games.size();
    // With 25 games this marks 15 to 24; the test keeps the unsigned subtraction from wrapping
    // when there are fewer than ten.
    for (std::size_t i = count > kRecordingsKept ? count - kRecordingsKept : 0; i < count; ++i) kept[i] = true;
    const auto best = bestFirst(table);
    for (std::size_t i = 0; i < std::min(kRecordingsKept, best.size()); ++i) kept[best[i]] = true;

    std::vector<std::string> dropped;
    for (std::size_t i = 0; i < count; ++i) {
        if (kept[i] || games[i].recording.empty()) continue;
        dropped.push_back(std::move(games[i].recording));
        // A moved-from string may hold anything, so it is cleared to read as no recording.
        games[i].recording.clear();
    }
    return dropped;
}

}  // namespace tavlik::records
