// What someone else may plant in the records folder, or leave there, and the replays that
// read from it.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "records/system/records_store.h"
#include "records/system/replay_source.h"
#include "records_folder_fixture.h"

namespace tavlik::records {
namespace {

namespace fs = std::filesystem;

// recordingToReplay is given no folder, so the fixture points XDG_STATE_HOME at the parent of
// folder_ for the length of a test. The environment belongs to the whole process, so the earlier
// value is put back afterwards.
class PlantedFiles : public RecordsFolderTest {
protected:
    void SetUp() override {
        RecordsFolderTest::SetUp();
        // The value is copied before setenv runs, which may leave getenv's pointer dangling. Unset
        // becomes nullopt and empty stays an empty string, so TearDown can tell them apart.
        const char* before = std::getenv("XDG_STATE_HOME");
        stateBefore_ = before != nullptr ? std::optional<std::string>(before) : std::nullopt;
        ::setenv("XDG_STATE_HOME", folder_.parent_path().c_str(), 1);
    }
    void TearDown() override {
        if (stateBefore_) {
            ::setenv("XDG_STATE_HOME", stateBefore_->c_str(), 1);
        } else {
            ::unsetenv("XDG_STATE_HOME");
        }
        RecordsFolderTest::TearDown();
    }
    std::optional<std::string> stateBefore_;
};

// A lock or a new table that is no file would make every later game "could not be kept":
// it is set aside as a damaged table is, and the game after it is kept as well.
TEST_F(PlantedFiles, ALockOrNewTableThatIsNoFileIsSetAside) {
    // The planted pipe has no other end, so a plain read-only or write-only open of it would wait
    // for ever. The folder at the new table's name holds another folder, so neither a plain remove
    // nor renaming a file over it can clear it away.
    const struct {
        const char* what;
        const char* file;
        std::function<void(const fs::path& at, const fs::path& precious)> plant;
    } cases[] = {
        {"a link as the lock", kLockFile,
         [](const fs::path& at, const fs::path& precious) { fs::create_symlink(precious, at); }},
        {"a folder as the lock", kLockFile, [](const fs::path& at, const fs::path&) { fs::create_directory(at); }},
        {"a pipe as the lock", kLockFile, [](const fs::path& at, const fs::path&) { ::mkfifo(at.c_str(), 0600); }},
        {"a folder as the new table", kNewTableFile,
         [](const fs::path& at, const fs::path&) { fs::create_directories(at / "inside"); }},
    };
    for (const auto& c : cases) {
        // Each case starts without the folder, so one notice, one set-aside name and three games
        // are exact counts for that case alone.
        fs::remove_all(folder_);
        ASSERT_TRUE(keep(30).kept) << c.what;
        const fs::path precious = base_ / "precious";
        std::ofstream(precious) << "the player's own file\n";
        fs::remove(folder_ / c.file);
        c.plant(folder_ / c.file, precious);

        const auto planted = keep(60);
        ASSERT_TRUE(planted.kept) << c.what << ": " << planted.error;
        ASSERT_EQ(planted.notices.size(), 1u) << c.what;
        const auto aside = filesStarting(std::string(c.file) + ".damaged-");
        ASSERT_EQ(aside.size(), 1u) << c.what;
        EXPECT_EQ(planted.notices[0], "Tavlik: " + std::string(c.file) + " in " + folder_.string() +
                                          " was not a file; it is kept as " + *aside.begin())
            << c.what;
        EXPECT_TRUE(keep(90).kept) << c.what << ": and every game after it";
        EXPECT_EQ(readTable().games.size(), 3u) << c.what;
        EXPECT_EQ(fileText(precious), "the player's own file\n") << c.what;
        // symlink_status looks at the name itself: with fs::status a link left as the lock would
        // pass, because its target is a regular file.
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(folder_ / kLockFile))) << c.what;
    }
}

TEST_F(PlantedFiles, AFolderOthersMayReadIsMadePrivate) {
    ASSERT_TRUE(keep(30).kept);
    for (const unsigned mode : {0755u, 0750u, 0705u}) {
        ::chmod(folder_.c_str(), mode);
        EXPECT_TRUE(keep(60).kept) << std::oct << mode;
        EXPECT_EQ(modeOf(folder_), 0700u) << std::oct << mode;
    }
}

// The records folder's recordings are read as the table is: a link planted under a
// recording's name is not followed.
TEST_F(PlantedFiles, AReplayFollowsNoLinkInTheRecordsFolder) {
    const auto kept = keep(30);
    ASSERT_TRUE(kept.kept);
    const fs::path secret = base_ / "secret";
    std::ofstream(secret) << "args x\n";
    // Only the file goes, not its entry in the table, so the lookup still leads to this name.
    // create_symlink would fail while the name exists.
    fs::remove(folder_ / kept.recording);
    fs::create_symlink(secret, folder_ / kept.recording);
    // No word asks for the last game and "1" for the first; with one game kept, both lead to the
    // planted link.
    for (const std::optional<std::string>& which : {std::optional<std::string>(), std::optional<std::string>("1")}) {
        std::string why;
        EXPECT_FALSE(recordingToReplay(which, why)) << which.value_or("last");
        EXPECT_EQ(why, "it is a symbolic link") << which.value_or("last");
    }
}

TEST_F(PlantedFiles, AReplayNamesWhatItCannotFind) {
    ASSERT_TRUE(keep(30).kept);
    // Twenty nines do not fit in 64 bits, yet the word must still count as a game number that is
    // too high, not as a file name. A word that is no number is taken as a path, and the system's
    // reason is passed on.
    const struct {
        const char* word;
        std::string why;
    } cases[] = {
        {"2", "only 1 game is kept"},
        {"99999999999999999999", "only 1 game is kept"},
        {"no-such-file", "no-such-file: it cannot be opened: No such file or directory"},
    };
    for (const auto& c : cases) {
        std::string why;
        EXPECT_FALSE(recordingToReplay(std::string(c.word), why)) << c.word;
        EXPECT_EQ(why, c.why) << c.word;
    }
    ASSERT_TRUE(keep(60).kept);
    std::string why;
    EXPECT_FALSE(recordingToReplay(std::string("3"), why));
    EXPECT_EQ(why, "only 2 games are kept");
}

}  // namespace
}  // namespace tavlik::records
