/*
 * Keeps games in folders on disk and judges the result by the files, modes and texts left behind.
 * Several tests first put something wrong in the table's place or in the way of the folder, end a
 * game with keep, then read the table back. A bad table is moved aside under a damaged name with a
 * notice and the game is still kept, while an unsuitable folder makes the keep fail with an error
 * text. The last two tests cover how the folder is chosen, first from given values, then from the
 * process environment.
 */
#include "records/system/records_store.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "records/records_folder.h"
#include "records/system/records_folder_access.h"
#include "records_folder_fixture.h"

namespace tavlik::records {
namespace {

namespace fs = std::filesystem;

using RecordsStore = RecordsFolderTest;

TEST_F(RecordsStore, KeepsEachGameWithItsRecordingAndTellsItsPlace) {
    // A place is counted when the game is kept: 300 is 1st of one, 1200 then 1st of two, and 600
    // comes 2nd, between them.
    const auto first = keep(300);
    ASSERT_TRUE(first.kept) << first.error;
    EXPECT_EQ(first.place, 1u);
    EXPECT_EQ(first.games, 1u);
    const auto second = keep(1200);
    const auto third = keep(600);
    ASSERT_TRUE(second.kept && third.kept);
    EXPECT_EQ(second.place, 1u);
    EXPECT_EQ(third.place, 2u);
    EXPECT_EQ(third.games, 3u);
    EXPECT_TRUE(first.notices.empty());

    const auto games = readTable().games;
    // The table holds games in the order they ended, not by rank: 600 is second by points but last
    // here, at index 2.
    ASSERT_EQ(games.size(), 3u);
    EXPECT_EQ(games[2].points, 600);
    EXPECT_EQ(games[2].recording, third.recording);
    EXPECT_EQ(fileText(folder_ / third.recording), "# recording of 600\n");
    EXPECT_NE(first.recording, second.recording) << "games ending in the same second keep apart";
    // Private to the player: the folders made, the table, its lock and the recordings.
    EXPECT_EQ(modeOf(folder_), 0700u);
    EXPECT_EQ(modeOf(folder_.parent_path()), 0700u);
    for (const auto& name : {std::string(kTableFile), std::string(kLockFile), third.recording}) {
        EXPECT_EQ(modeOf(folder_ / name), 0600u) << name;
    }
    EXPECT_FALSE(fs::exists(folder_ / kNewTableFile));
}

TEST_F(RecordsStore, KeepsOnlyTheRecordingsOfTheLastTenAndTheTenBest) {
    // Games 0..4 are the best; the others get better and better, so each new one is kept and
    // the one that falls out of the last ten loses its recording.
    for (int i = 0; i < 25; ++i) ASSERT_TRUE(keep(i < 5 ? 100000 - i : 100 + i).kept) << i;
    // The best ten are games 0..4 and 20..24, the last ten 15..24.
    const auto games = readTable().games;
    // A game that loses its recording stays in the table with an empty name, so indexes still
    // match the loop above. Game 14, with 114 points, loses its recording when game 24 ends, being
    // then in neither ten.
    for (int i = 0; i < 25; ++i) EXPECT_EQ(games[i].recording.empty(), i >= 5 && i < 15) << "game " << i;
    expectOnlyTheLastAndTheBestRecorded();
}

TEST_F(RecordsStore, ScoresReadTheTableWithoutChangingAnything) {
    EXPECT_EQ(readHallOfFame(folder_).state, TableFound::State::Missing);
    EXPECT_FALSE(fs::exists(folder_)) << "reading makes no folder";
    ASSERT_TRUE(keep(30).kept);
    const auto found = readHallOfFame(folder_);
    EXPECT_EQ(found.state, TableFound::State::Read);
    EXPECT_EQ(found.table.games.size(), 1u);
    fs::create_directories(base_ / "other");
    // A link in the folder's place reads as Unreadable, not Missing, even though what it points to
    // may well exist.
    fs::create_directory_symlink(base_ / "state", base_ / "other" / "tavlik");
    EXPECT_EQ(readHallOfFame(base_ / "other" / "tavlik").state, TableFound::State::Unreadable);
}

TEST_F(RecordsStore, ADamagedTableIsKeptAsideAndANewOneStarted) {
    struct Case {
        const char* what;
        std::string text;
        const char* why;
    };
    // The text stops after a whole game line, so ending on a line break is not enough for a table
    // to pass as complete.
    const std::string twoGames =
        "tavlik-hall-of-fame 1\n"
        "game points=3 mazes=0 delay=1 ended=2025-01-31T14:05:01 arrows=no recording=-\n";
    // The binary text is given its length of 8 because it holds null bytes, which would otherwise
    // end it early. Its literal is split after \x7f since the E that follows would be read as one
    // more hex digit.
    const std::vector<Case> cases{
        {"empty", "", "it is empty"},
        {"binary",
         std::string("\x7f"
                     "ELF\0\0\x01\x02",
                     8),
         "it is not text"},
        {"truncated", twoGames, "it is cut off"},
        {"huge", std::string(kMaxTableBytes + 100, '\n'), "it is too large"},
    };
    for (const auto& c : cases) {
        // Each case starts from an empty folder, otherwise the tables set aside by earlier cases
        // would be counted too.
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        // The folder's mode would otherwise depend on the umask, and a folder that others may
        // write is refused before its table is looked at.
        fs::permissions(folder_, fs::perms::owner_all);
        // The stream is a temporary, closed at the end of this statement, so the whole text is in
        // the file before keep reads it.
        std::ofstream(table(), std::ios::binary) << c.text;
        const auto result = keep(90);
        ASSERT_TRUE(result.kept) << c.what << ": " << result.error;
        EXPECT_EQ(result.games, 1u) << c.what;
        ASSERT_EQ(result.notices.size(), 1u) << c.what;
        const auto aside = filesStarting("hall-of-fame.damaged-");
        ASSERT_EQ(aside.size(), 1u) << c.what;
        EXPECT_EQ(fileText(folder_ / *aside.begin()), c.text) << c.what << ": kept aside whole";
        EXPECT_EQ(result.notices[0], "Tavlik: the hall of fame in " + folder_.string() + " was damaged (" + c.why +
                                         "); it is kept as " + *aside.begin() + " and a new one is started");
        EXPECT_EQ(readTable().games.size(), 1u) << c.what;
    }
    // A second damaged table in the same second never takes the first one's place.
    std::ofstream(table(), std::ios::binary) << "nonsense";
    ASSERT_TRUE(keep(60).kept);
    // The names sort in the order the tables were set aside. The first is the huge one, left from
    // the last case because the folder was not emptied again, and the second is the nonsense just
    // written.
    const auto aside = filesStarting("hall-of-fame.damaged-");
    ASSERT_EQ(aside.size(), 2u);
    EXPECT_EQ(fileText(folder_ / *aside.begin()), std::string(kMaxTableBytes + 100, '\n'));
    EXPECT_EQ(fileText(folder_ / *aside.rbegin()), "nonsense");
}

TEST_F(RecordsStore, WhatIsNoFileInTheTablesPlaceIsKeptAsideUntouched) {
    ASSERT_TRUE(keep(30).kept);
    fs::remove(table());
    fs::create_directory(table());
    std::ofstream(table() / "inside") << "kept";
    auto result = keep(60);
    ASSERT_TRUE(result.kept) << result.error;
    ASSERT_EQ(result.notices.size(), 1u);
    EXPECT_NE(result.notices[0].find("(it is not a file)"), std::string::npos) << result.notices[0];
    // The directory is moved as a whole, so the file inside is found again under the new name.
    EXPECT_EQ(fileText(folder_ / *filesStarting("hall-of-fame.damaged-").begin() / "inside"), "kept");

    // The keep above left an ordinary table here. Removing it makes room for the pipe and drops
    // the game of 60, which is why one game is counted at the end.
    fs::remove(table());
    ASSERT_EQ(::mkfifo(table().c_str(), 0600), 0);
    result = keep(90);  // a pipe in its place would hold the game up if it were opened to read
    ASSERT_TRUE(result.kept) << result.error;
    EXPECT_EQ(readTable().games.size(), 1u);
}

TEST_F(RecordsStore, APlantedLinkIsNeverFollowed) {
    ASSERT_TRUE(keep(30).kept);
    const fs::path precious = base_ / "precious";
    std::ofstream(precious) << "the player's own file\n";
    fs::remove(table());
    fs::create_symlink(precious, table());
    // The second link lies where the new table is written before its rename. Opening that name
    // without care would write the table over the player's file.
    fs::create_symlink(precious, folder_ / kNewTableFile);

    const auto result = keep(60);
    ASSERT_TRUE(result.kept) << result.error;
    ASSERT_EQ(result.notices.size(), 1u);
    EXPECT_NE(result.notices[0].find("(it is a symbolic link)"), std::string::npos) << result.notices[0];
    EXPECT_EQ(fileText(precious), "the player's own file\n");
    EXPECT_FALSE(fs::is_symlink(table()));
    // What was set aside is the link itself, not a copy of the file it points to.
    EXPECT_TRUE(fs::is_symlink(folder_ / *filesStarting("hall-of-fame.damaged-").begin()));
    EXPECT_EQ(readTable().games.size(), 1u);

    // A link as the folder itself: the game is not kept, the file is untouched.
    fs::rename(folder_, base_ / "real");
    // The link leads to a good records folder with a readable table, so the refusal can only come
    // from the link.
    fs::create_directory_symlink(base_ / "real", folder_);
    const auto linked = keep(90);
    EXPECT_FALSE(linked.kept);
    EXPECT_EQ(linked.error, folder_.string() + " is a symbolic link, not a folder");
    EXPECT_EQ(fileText(precious), "the player's own file\n");
}

TEST_F(RecordsStore, AFolderOthersMayWriteIsRefused) {
    ASSERT_TRUE(keep(30).kept);
    fs::permissions(folder_, fs::perms::all);
    const auto result = keep(60);
    EXPECT_FALSE(result.kept);
    EXPECT_EQ(result.error, folder_.string() + " may be written by others");
    // The mode is put back before reading, so the count tells whether the refused keep left the
    // first game alone.
    fs::permissions(folder_, fs::perms::owner_all);
    EXPECT_EQ(readTable().games.size(), 1u);
}

TEST_F(RecordsStore, AHomeThatCannotHoldTheFolderCostsOnlyTheRecord) {
    std::ofstream(base_ / "a-file") << "";
    // An ordinary file stands in the middle of the path, so no folder can be made below it and the
    // system's own reason must reach the error.
    const auto result = keepGame(base_ / "a-file" / "state" / "tavlik", endedGame(30), "x\n");
    EXPECT_FALSE(result.kept);
    EXPECT_NE(result.error.find("Not a directory"), std::string::npos) << result.error;
}

TEST(RecordsFolder, FollowsTheXdgRules) {
    using Text = std::optional<std::string_view>;
    struct Case {
        Text xdg;
        Text home;
        std::optional<fs::path> folder;
    };
    // An empty or relative XDG value counts as unset and falls back to the home. A relative home
    // is no use either, and with neither there is no folder.
    const std::vector<Case> cases{
        {"/x/state", "/home/p", fs::path("/x/state/tavlik")},
        {std::nullopt, "/home/p", fs::path("/home/p/.local/state/tavlik")},
        {"", "/home/p", fs::path("/home/p/.local/state/tavlik")},
        {"relative/state", "/home/p", fs::path("/home/p/.local/state/tavlik")},
        {"/x/state", std::nullopt, fs::path("/x/state/tavlik")},
        {std::nullopt, "relative", std::nullopt},
        {std::nullopt, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(recordsFolderFrom(c.xdg, c.home), c.folder) << c.xdg.value_or("(unset)");
}

TEST(RecordsFolder, ComesFromTheEnvironment) {
    const char* home = std::getenv("HOME");
    // The value is copied because setenv may invalidate the pointer getenv gave. Afterwards the
    // pointer serves only to tell whether HOME was set.
    const std::string savedHome = home ? home : "";
    ::setenv("HOME", "/somewhere/home", 1);
    ::setenv("XDG_STATE_HOME", "not/absolute", 1);
    EXPECT_EQ(recordsFolder(), fs::path("/somewhere/home/.local/state/tavlik"));
    ::setenv("XDG_STATE_HOME", "/elsewhere", 1);
    EXPECT_EQ(recordsFolder(), fs::path("/elsewhere/tavlik"));
    ::unsetenv("XDG_STATE_HOME");
    ::unsetenv("HOME");
    const auto fromPassword = recordsFolder();  // the password entry's home
    ASSERT_TRUE(fromPassword);
    // The home depends on the account running the test, so only the last part of the path can be
    // checked.
    EXPECT_EQ(fromPassword->filename(), "tavlik");
    if (home) ::setenv("HOME", savedHome.c_str(), 1);
}

}  // namespace
}  // namespace tavlik::records
