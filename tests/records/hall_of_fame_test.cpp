/*
 * Checks the hall of fame from scoring to storage: points, ranking, which recordings are kept, the
 * table's text form, and the forms of dates and file names. Most tests build a table with the two
 * helpers below, whose games differ in points, end second and recording name. The text tests write
 * a table and read it back, or damage the text and expect an exact fault message. Ranking and
 * dropping refer to games by their index in the table, which is the order in which they were
 * added.
 */
#include "records/hall_of_fame.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "records/game_record.h"
#include "records/hall_of_fame_text.h"
#include "records/record_files.h"

namespace tavlik::records {
namespace {

// The maze count follows from the points, so 1234 points give 1 maze and 30 give none. The
// expected table text below relies on this.
GameRecord game(std::int64_t points, int second = 0, std::string recording = {}) {
    return GameRecord{points, points / 1000, 100000, DateTime{2025, 1, 31, 14, 5, second}, false, std::move(recording)};
}

// Game i ends at second i, so a higher index is also a later game. The recording names all use
// second 0 and are told apart by their number alone, i + 1.
HallOfFame tableOf(const std::vector<std::int64_t>& points) {
    HallOfFame table;
    for (std::size_t i = 0; i < points.size(); ++i) {
        table.games.push_back(game(points[i], static_cast<int>(i),
                                   recordingName(DateTime{2025, 1, 31, 14, 5, 0}, static_cast<int>(i + 1))));
    }
    return table;
}

// The first argument is the score left showing, the second the number of rollovers: 1234 after
// three is 3 * 10000 + 1234 = 31234.
TEST(Points, CountEachRolloverAsTenThousand) {
    EXPECT_EQ(pointsOf(0, 0), 0);
    EXPECT_EQ(pointsOf(9999, 0), 9999);
    EXPECT_EQ(pointsOf(3, 1), 10003);
    EXPECT_EQ(pointsOf(1234, 3), 31234);
}

TEST(Ranking, MorePointsFirstAndOfEqualPointsTheEarlierGame) {
    const auto table = tableOf({30, 900, 30, 5000, 900});
    EXPECT_EQ(bestFirst(table), (std::vector<std::size_t>{3, 1, 4, 0, 2}));
    // The same ranking seen from the games' side: bestFirst lists indexes, placeOf counts from 1.
    // Game 0 stands fourth in the list above, so its place is 4, ahead of game 2 with the same 30
    // points.
    const std::vector<std::size_t> places{4, 2, 5, 1, 3};
    for (std::size_t i = 0; i < places.size(); ++i) EXPECT_EQ(placeOf(table, i), places[i]) << "game " << i;
}

TEST(OldRecordings, OnlyTheLastTenAndTheTenBestKeepTheirs) {
    // 25 games: the first five are the best, games 15..24 the last ten; games 5..14 lose theirs.
    std::vector<std::int64_t> points;
    // Games 0 to 4 score 90000 down to 89996, and the rest rise from 15 to 34. The ten best are
    // therefore games 0 to 4 and 20 to 24; the latter are among the last ten too, so the two rules
    // together spare 15 games.
    for (int i = 0; i < 25; ++i) points.push_back(i < 5 ? 90000 - i : 10 + i);
    auto table = tableOf(points);
    table.games[7].recording.clear();  // a game whose recording was never kept
    const auto dropped = dropOldRecordings(table);

    std::vector<std::string> expected;
    for (int i = 5; i < 15; ++i) {
        // Game 7 has no recording to give up, so nine names are expected, in table order.
        if (i != 7) expected.push_back(recordingName(DateTime{2025, 1, 31, 14, 5, 0}, i + 1));
    }
    EXPECT_EQ(dropped, expected);
    // The games themselves stay in the table; only their recording field is emptied.
    for (int i = 0; i < 25; ++i) EXPECT_EQ(table.games[i].recording.empty(), i >= 5 && i < 15) << "game " << i;
    EXPECT_TRUE(dropOldRecordings(table).empty()) << "a second pass drops nothing more";
}

TEST(TableText, ReadsBackWhatItWrites) {
    // The last score does not fit in 32 bits, so a narrower type on the way out or back would show
    // up here.
    HallOfFame table = tableOf({1234, 0, 999999999999});
    table.games[1].arrows = true;
    table.games[1].recording.clear();
    // The lowest 32-bit value, written as a subtraction because 2147483648 is not itself an int
    // literal where int has 32 bits.
    table.games[2].delayCount = -2147483647 - 1;
    table.games[2].daily = support::CalendarDate{2025, 1, 31};
    const std::string text = tableText(table);
    EXPECT_NE(text.find(" arrows=no daily=2025-01-31 recording=game-20250131-140500-3.script\n"), std::string::npos)
        << text;
    // The inner find gives the end of the first line and the outer one the end of the second, so
    // this compares the header and the first game. A game without a daily date gets no daily field
    // at all.
    EXPECT_EQ(text.substr(0, text.find('\n', text.find('\n') + 1) + 1),
              "tavlik-hall-of-fame 1\n"
              "game points=1234 mazes=1 delay=100000 ended=2025-01-31T14:05:00 arrows=no "
              "recording=game-20250131-140500.script\n");
    const auto reading = readTableText(text);
    ASSERT_EQ(reading.fault, "");
    EXPECT_EQ(reading.table.games, table.games);
    EXPECT_EQ(readTableText(tableText(HallOfFame{})).table.games.size(), 0u);
}

TEST(TableText, TellsEveryKindOfDamage) {
    const std::string good = tableText(tableOf({1234, 30}));
    const std::string header = "tavlik-hall-of-fame 1\n";
    const std::string line = "game points=30 mazes=0 delay=100000 ended=2025-01-31T14:05:01 arrows=no recording=-\n";
    struct Case {
        const char* what;
        std::string text;
        std::string fault;
    };
    // The binary case passes its length, 22 header bytes and 4 more, because a plain C string
    // would end at the zero byte. The case cut at a line uses rfind, since "end" also begins
    // "ended=" in the game lines; only the missing last line shows that such a table is
    // incomplete.
    const std::vector<Case> cases{
        {"empty", "", "it is empty"},
        {"binary", std::string("tavlik-hall-of-fame 1\n\0\x01\xff\n", 26), "it is not text"},
        {"huge", std::string(kMaxTableBytes + 1, 'x'), "it is too large"},
        {"cut mid-line", good.substr(0, good.size() - 5), "it is cut off"},
        {"cut at a line", good.substr(0, good.rfind("end")), "it is cut off"},
        {"another version", "tavlik-hall-of-fame 2\nend games=0\n", "its first line is not \"tavlik-hall-of-fame 1\""},
        {"count too low", header + line + "end games=0\n", "line 3: the count of games is wrong"},
        {"after the end", header + "end games=0\n" + line, "line 2: lines after the end"},
        {"leading zero", header + "game points=030" + line.substr(15) + "end games=1\n", "line 2 is not a game"},
        {"two blanks", header + "game  points=30" + line.substr(14) + "end games=1\n", "line 2 is not a game"},
        {"negative points", header + "game points=-3" + line.substr(14) + "end games=1\n", "line 2 is not a game"},
        {"31 April",
         header + "game points=30 mazes=0 delay=100000 ended=2025-04-31T14:05:01 arrows=no recording=-\nend games=1\n",
         "line 2 is not a game"},
        {"a path as recording",
         header + "game points=30 mazes=0 delay=100000 ended=2025-01-31T14:05:01 arrows=no recording=../../x\n" +
             "end games=1\n",
         "line 2 is not a game"},
        {"a recording twice",
         header +
             "game points=3 mazes=0 delay=1 ended=2025-01-31T14:05:01 arrows=no "
             "recording=game-20250131-140501.script\n" +
             "game points=6 mazes=0 delay=1 ended=2025-01-31T14:05:02 arrows=no "
             "recording=game-20250131-140501.script\n" +
             "end games=2\n",
         "line 3 names a recording twice"},
        {"a long line", header + std::string(300, 'g') + "\nend games=0\n", "line 2 is too long"},
        {"a daily of no date",
         header + "game points=30 mazes=0 delay=100000 ended=2025-01-31T14:05:01 arrows=no daily=2025-02-30 " +
             "recording=-\nend games=1\n",
         "line 2 is not a game"},
        {"an empty daily",
         header + "game points=30 mazes=0 delay=100000 ended=2025-01-31T14:05:01 arrows=no daily= recording=-\n" +
             "end games=1\n",
         "line 2 is not a game"},
        {"a daily out of place",
         header + "game points=30 mazes=0 delay=100000 ended=2025-01-31T14:05:01 daily=2025-01-31 arrows=no " +
             "recording=-\nend games=1\n",
         "line 2 is not a game"},
        {"carriage returns", header + "end games=0\r\n", "it is not text"},
    };
    for (const auto& c : cases) {
        const auto reading = readTableText(c.text);
        EXPECT_EQ(reading.fault, c.fault) << c.what;
        // A fault leaves no games at all, not even those read before it, so a caller cannot take
        // part of a damaged table for the whole.
        EXPECT_TRUE(reading.table.games.empty()) << c.what;
    }
}

TEST(DateTimeText, ReadsOnlyRealDatesInTheOneForm) {
    EXPECT_EQ(dateTimeText({2024, 2, 29, 23, 59, 59}), "2024-02-29T23:59:59");
    EXPECT_EQ(readDateTime("2024-02-29T23:59:59"), (DateTime{2024, 2, 29, 23, 59, 59}));
    // 2023 is no leap year, and neither is 1900, which divides by 100 but not by 400. The later
    // entries break the form: a blank for the T, a missing digit, a sign in the year, a trailing
    // Z.
    for (const char* bad : {"2023-02-29T00:00:00", "1900-02-29T00:00:00", "2024-13-01T00:00:00", "2024-00-01T00:00:00",
                            "2024-01-01T24:00:00", "2024-01-01T00:60:00", "2024-01-01 00:00:00", "2024-01-01T00:00:0",
                            "-024-01-01T00:00:00", "2024-01-01T00:00:00Z", ""}) {
        EXPECT_FALSE(readDateTime(bad)) << bad;
    }
}

TEST(RecordingNames, OnlyTheFormTheTableWrites) {
    const DateTime when{2025, 1, 31, 14, 5, 9};
    // Number 1 adds no suffix; higher numbers are appended, which keeps apart names made for the
    // same second.
    EXPECT_EQ(recordingName(when, 1), "game-20250131-140509.script");
    EXPECT_EQ(recordingName(when, 12), "game-20250131-140509-12.script");
    EXPECT_EQ(setAsideName(when, 2), "hall-of-fame.damaged-20250131-140509-2");
    EXPECT_TRUE(isRecordingName(recordingName(when, 1)));
    EXPECT_TRUE(isRecordingName(recordingName(when, 1000)));
    // The whole name must match, from prefix to ending. A path before or after it, a date one
    // digit short or a dash with no number behind it is enough to refuse it.
    for (const char* bad : {"game-20250131-140509.script/..", "../game-20250131-140509.script", "hall-of-fame",
                            "game-2025013-140509.script", "game-20250131-140509-.script",
                            "game-20250131-140509x.script", "game-.script", "/etc/passwd"}) {
        EXPECT_FALSE(isRecordingName(bad)) << bad;
    }
}

}  // namespace
}  // namespace tavlik::records
