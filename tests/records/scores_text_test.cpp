/*
 * Compares the texts shown to the player with exact expected strings: numbers, ordinals and the
 * delay switch first, then the score list and the end-of-run lines built from such pieces. The
 * games are made in memory, so no records folder is involved. Column widths, spaces and line ends
 * are part of what is compared, so a change of layout has to be made here as well.
 */
#include "records/scores_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace tavlik::records {
namespace {

TEST(Numbers, HaveThousandsSeparators) {
    // Groups are counted from the right and the sign stays outside them, so 999999 gets one comma
    // and 1000000 two. INT64_MIN is here because its magnitude does not fit in an int64_t: simply
    // negating it would overflow.
    const std::vector<std::pair<std::int64_t, std::string>> cases{{0, "0"},
                                                                  {999, "999"},
                                                                  {1000, "1,000"},
                                                                  {1234, "1,234"},
                                                                  {999999, "999,999"},
                                                                  {1000000, "1,000,000"},
                                                                  {-1234567, "-1,234,567"},
                                                                  {INT64_MIN, "-9,223,372,036,854,775,808"}};
    for (const auto& [value, text] : cases) EXPECT_EQ(groupedNumber(value), text);
}

TEST(Places, HaveTheirOrdinals) {
    // The last two digits decide before the last one does: 11, 12, 13, 111 and 112 take "th",
    // while 21 and 101 take "st".
    const std::vector<std::pair<std::size_t, std::string>> cases{
        {1, "1st"},   {2, "2nd"},   {3, "3rd"},   {4, "4th"},   {10, "10th"},   {11, "11th"},   {12, "12th"},
        {13, "13th"}, {21, "21st"}, {22, "22nd"}, {23, "23rd"}, {101, "101st"}, {111, "111th"}, {112, "112th"}};
    for (const auto& [place, text] : cases) EXPECT_EQ(ordinal(place), text);
}

TEST(DelaySwitch, GivesTheNumberThePlayerTyped) {
    // The switch shows the count divided by 1000 without trailing zeros: 1500 gives 1.5, and 62
    // gives 0.062 with its leading zero kept. For -62 the whole part is 0 and cannot carry the
    // sign, which must be written separately. INT32_MIN again has no positive counterpart in its
    // type.
    const std::vector<std::pair<std::int32_t, std::string>> cases{{100000, "/D100"},
                                                                  {50000, "/D50"},
                                                                  {1500, "/D1.5"},
                                                                  {62, "/D0.062"},
                                                                  {0, "/D0"},
                                                                  {-5000, "/D-5"},
                                                                  {-62, "/D-0.062"},
                                                                  {123456000, "/D123456"},
                                                                  {INT32_MIN, "/D-2147483.648"}};
    for (const auto& [count, text] : cases) EXPECT_EQ(delaySwitch(count), text) << count;
}

// The games share a day, an hour and a delay shown as /D100, so the minute is what tells their
// rows apart in the ended column.
GameRecord game(std::int64_t points, std::int64_t mazes, int minute, bool arrows = false) {
    return GameRecord{points, mazes, 100000, DateTime{2025, 1, 31, 14, minute, 0}, arrows, {}};
}

TEST(Scores, AnEmptyTableSaysSo) { EXPECT_EQ(scoresText(HallOfFame{}), "Tavlik: no games kept yet\n"); }

TEST(Scores, ShowTheBestTenOfAllTheGames) {
    HallOfFame table;
    // Points rise with the index, so rank r belongs to game 12 - r: the 7th row is game 5 with
    // 5,000 points, the 10th is game 2, and games 1 and 0 are left out.
    for (int i = 0; i < 12; ++i) table.games.push_back(game(std::int64_t{i} * 1000, i, i));
    table.games[5].arrows = true;
    table.games[11].delayCount = 1500;
    const std::string text = scoresText(table);
    // The inner find stops at the first line break and the outer one at the second, so this cuts
    // out exactly the two heading lines.
    EXPECT_EQ(text.substr(0, text.find('\n', text.find('\n') + 1) + 1),
              "Tavlik: the best 10 of 12 games\n"
              "            points   mazes  delay    ended\n");
    // The line breaks at both ends pin the whole row, so a stray flag after the date would fail
    // the match.
    EXPECT_NE(text.find("\n  1st       11,000      11  /D1.5    2025-01-31 14:11\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\n  7th        5,000       5  /D100    2025-01-31 14:05  --arrows\n"), std::string::npos)
        << text;
    EXPECT_NE(text.find("\n 10th        2,000       2  /D100    2025-01-31 14:02\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("11th"), std::string::npos) << "only ten are shown";
    // Two heading lines and ten rows make twelve line breaks, the last row ending in one too.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 12);
}

TEST(Scores, AFewGamesAreAllShown) {
    HallOfFame table;
    table.games.push_back(game(30, 0, 1));
    table.games.push_back(game(60, 0, 2));
    table.games.back().arrows = true;
    table.games.back().daily = support::CalendarDate{2025, 1, 31};
    // The game added last comes first because it has more points. With no more than ten games the
    // title gives just their number, and both flags follow the date in a fixed order.
    EXPECT_EQ(scoresText(table),
              "Tavlik: 2 games\n"
              "            points   mazes  delay    ended\n"
              "  1st           60       0  /D100    2025-01-31 14:02  --arrows  --daily\n"
              "  2nd           30       0  /D100    2025-01-31 14:01\n");
}

TEST(EndOfRun, TellsPointsMazesAndPlace) {
    // Each noun follows its own number: 0 takes "points", while 1 takes "maze" and "game" in the
    // singular.
    EXPECT_EQ(endOfRunLine(game(1234, 3, 0), 2, 17),
              "Tavlik: 1,234 points, 3 mazes: 2nd best of 17 games (tavlik --scores)");
    EXPECT_EQ(endOfRunLine(game(0, 1, 0), 1, 1), "Tavlik: 0 points, 1 maze: 1st best of 1 game (tavlik --scores)");
    // The error text is passed on unchanged in brackets, in place of the rank and the hint about
    // --scores.
    EXPECT_EQ(notKeptLine(game(10003, 12, 0), "cannot make /x: Read-only file system"),
              "Tavlik: 10,003 points, 12 mazes: the record could not be kept (cannot make /x: Read-only file system)");
}

}  // namespace
}  // namespace tavlik::records
