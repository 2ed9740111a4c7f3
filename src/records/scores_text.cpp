/*
 * Words the numbers of a game for the player: grouped counts, places, the delay switch, and the
 * lines and table built from them. The single-line texts share pointsAndMazesText, so a game reads
 * the same wherever it is named. The texts are only built here and returned; printing is left to
 * the caller.
 */
#include "records/scores_text.h"

#include <algorithm>
#include <cstdio>

namespace tavlik::records {

namespace {

std::string counted(std::int64_t count, const char* one, const char* many) {
    // Only exactly 1 takes the singular, so zero gives "0 points".
    return groupedNumber(count) + " " + (count == 1 ? one : many);
}

std::string padLeft(const std::string& text, std::size_t width) {
    // Text already as wide as the column is left whole: a long number pushes the row to the right
    // and loses no digits.
    return text.size() < width ? std::string(width - text.size(), ' ') + text : text;
}
std::string padRight(const std::string& text, std::size_t width) {
    return text.size() < width ? text + std::string(width - text.size(), ' ') : text;
}

// "2025-01-31 14:05", as a person reads it.
std::string shownDate(const DateTime& when) {
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d", when.year, when.month, when.day, when.hour,
                  when.minute);
    return text;
}

}  // namespace

std::string pointsAndMazesText(std::int64_t points, std::int64_t mazes) {
    return counted(points, "point", "points") + ", " + counted(mazes, "maze", "mazes");
}

std::string groupedNumber(std::int64_t value) {
    const bool negative = value < 0;
    // Through the unsigned type, so the most negative value has a magnitude too.
    std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    std::string digits = std::to_string(magnitude);
    // Commas go in from the right, so an insertion never shifts a position still to come:
    // "1234567" gets one at 4, then at 1, and stops at 1. Three digits or fewer get none.
    for (std::size_t at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, ",");
    return negative ? "-" + digits : digits;
}

std::string ordinal(std::size_t place) {
    const std::size_t lastTwo = place % 100;
    const char* suffix = "th";
    // The teens keep "th" in every hundred: 112 has lastTwo 12 and gives "112th", while 122 goes
    // on to the switch and gives "122nd".
    if (lastTwo < 11 || lastTwo > 13) {
        switch (place % 10) {
        case 1: suffix = "st"; break;
        case 2: suffix = "nd"; break;
        case 3: suffix = "rd"; break;
        default: break;
        }
    }
    return std::to_string(place) + suffix;
}

std::string delaySwitch(std::int32_t delayCount) {
    // Widened first, because negating the lowest 32-bit value would overflow in 32 bits.
    const std::int64_t count = delayCount;
    const std::int64_t magnitude = count < 0 ? -count : count;
    // The sign is written apart from the whole part, which is 0 for small delays and would lose
    // it: -500 gives "/D-0.5".
    std::string text = "/D" + std::string(count < 0 ? "-" : "") + std::to_string(magnitude / 1000);
    if (const std::int64_t thousandths = magnitude % 1000; thousandths != 0) {
        // Adding 1000 keeps the leading zeros: 1050 leaves 50, which becomes "1050", then "050",
        // then "05", for "/D1.05". As thousandths is not 0, a digit is left after the trim.
        std::string fraction = std::to_string(1000 + thousandths).substr(1);
        fraction.erase(fraction.find_last_not_of('0') + 1);
        text += "." + fraction;
    }
    return text;
}

std::string scoresText(const HallOfFame& table) {
    const std::size_t games = table.games.size();
    if (games == 0) return "Tavlik: no games kept yet\n";
    const std::size_t shown = std::min(games, kBestShown);
    std::string text = games > shown ? "Tavlik: the best " + std::to_string(shown) + " of " +
                                           counted(static_cast<std::int64_t>(games), "game", "games") + "\n"
                                     : "Tavlik: " + counted(static_cast<std::int64_t>(games), "game", "games") + "\n";
    text += "            points   mazes  delay    ended\n";
    // bestFirst gives positions in table.games, so the table keeps its own order and the place
    // shown is i + 1.
    const auto order = bestFirst(table);
    for (std::size_t i = 0; i < shown; ++i) {
        const GameRecord& game = table.games[order[i]];
        text += padLeft(ordinal(i + 1), 5) + padLeft(groupedNumber(game.points), 13) +
                padLeft(groupedNumber(game.mazes), 8) + "  " + padRight(delaySwitch(game.delayCount), 9) +
                shownDate(game.ended) + (game.arrows ? "  --arrows" : "") + (game.daily ? "  --daily" : "") + "\n";
    }
    return text;
}

std::string placeLine(const GameRecord& game, std::size_t place, std::size_t games) {
    return "Tavlik: " + pointsAndMazesText(game.points, game.mazes) + ": " + ordinal(place) + " best of " +
           counted(static_cast<std::int64_t>(games), "game", "games");
}

std::string endOfRunLine(const GameRecord& game, std::size_t place, std::size_t games) {
    return placeLine(game, place, games) + " (tavlik --scores)";
}

std::string notKeptLine(const GameRecord& game, const std::string& why) {
    return "Tavlik: " + pointsAndMazesText(game.points, game.mazes) + ": the record could not be kept" +
           (why.empty() ? "" : " (" + why + ")");
}

}  // namespace tavlik::records
