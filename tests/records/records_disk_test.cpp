// A read-only folder and a full disk: the game is not kept, and nothing already kept is lost.
// Both need a file system of their own (a tmpfs), which only root may mount; the mounts are
// made in a mount namespace of the test's own, so they vanish with it.
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "records_folder_fixture.h"

namespace tavlik::records {
namespace {

namespace fs = std::filesystem;

class RecordsDisk : public RecordsFolderTest {
protected:
    // A small tmpfs as the records' state folder; false (and the reason) when none can be had.
    bool mountStateFolder(const char* options) {
        if (::geteuid() != 0) {
            reason_ = "mounting a small tmpfs needs root (CI runs as root)";
            return false;
        }
        if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
            reason_ = std::string("no mount namespace of our own: ") + std::strerror(errno);
            return false;
        }
        fs::create_directories(folder_.parent_path());
        if (::mount("tmpfs", folder_.parent_path().c_str(), "tmpfs", 0, options) != 0) {
            reason_ = std::string("cannot mount a tmpfs: ") + std::strerror(errno);
            return false;
        }
        mounted_ = true;
        return true;
    }
    void TearDown() override {
        if (mounted_) ::umount2(folder_.parent_path().c_str(), MNT_DETACH);
        RecordsFolderTest::TearDown();
    }

    std::string reason_;
    bool mounted_ = false;
};

TEST_F(RecordsDisk, AReadOnlyFolderCostsOnlyTheRecord) {
    if (!mountStateFolder("size=1m,mode=0700")) GTEST_SKIP() << reason_;
    ASSERT_TRUE(keep(30).kept);
    const std::string before = fileText(table());
    ASSERT_EQ(::mount(nullptr, folder_.parent_path().c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0)
        << std::strerror(errno);
    const auto result = keep(60);
    EXPECT_FALSE(result.kept);
    EXPECT_NE(result.error.find("Read-only file system"), std::string::npos) << result.error;
    EXPECT_EQ(fileText(table()), before);
    EXPECT_EQ(readHallOfFame(folder_).table.games.size(), 1u) << "the scores still read";

    // A read-only state folder that holds no records folder yet.
    const auto missing = keepGame(folder_.parent_path() / "other", endedGame(30), "x\n");
    EXPECT_FALSE(missing.kept);
    EXPECT_NE(missing.error.find("Read-only file system"), std::string::npos) << missing.error;
}

TEST_F(RecordsDisk, AFullDiskKeepsTheOldTableWholeAndLeavesNoPieces) {
    if (!mountStateFolder("size=256k,mode=0700")) GTEST_SKIP() << reason_;
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(keep(std::int64_t{30} * (i + 1)).kept);
    const std::string before = fileText(table());
    const auto recordings = filesStarting("game-");
    {
        std::ofstream filler(folder_.parent_path() / "filler", std::ios::binary);
        const std::string block(4096, 'x');
        while (filler.write(block.data(), static_cast<std::streamsize>(block.size())) && filler.flush()) {
        }
    }
    const auto result = keepGame(folder_, endedGame(900), std::string(std::size_t{64} * 1024, '#'));
    EXPECT_FALSE(result.kept);
    EXPECT_NE(result.error.find("No space left on device"), std::string::npos) << result.error;
    EXPECT_EQ(fileText(table()), before);
    EXPECT_EQ(filesStarting("game-"), recordings) << "no half-written recording is left";
    EXPECT_FALSE(fs::exists(folder_ / kNewTableFile));

    fs::remove(folder_.parent_path() / "filler");
    const auto later = keep(900);
    EXPECT_TRUE(later.kept) << later.error;
    EXPECT_EQ(later.games, 4u);
}

}  // namespace
}  // namespace tavlik::records
