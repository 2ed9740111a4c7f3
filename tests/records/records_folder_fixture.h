/*
 * Gives a test a private directory under the system's temporary folder and wraps keepGame so that
 * a game can be kept with nothing but its points. Setup clears the directory but stops short of
 * making the records folder, so the first kept game has to create it. The checks then go back to
 * the disk: the table and the recording names are read afresh from the files, not taken from what
 * keepGame returned.
 */
#pragma once
// A records folder of its own for each test, and the ways to look into it.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "records/game_record.h"
#include "records/hall_of_fame.h"
#include "records/hall_of_fame_text.h"
#include "records/record_files.h"
#include "records/system/records_store.h"

namespace tavlik::records {

// With the default second, games of different points end at the very same time, which is what puts
// the recording names to the test.
inline GameRecord endedGame(std::int64_t points, int second = 0) {
    return GameRecord{points, points / 100, 100000, DateTime{2025, 2, 1, 20, 15, second}, false, {}};
}

// A file that cannot be opened gives an empty text, not an error.
inline std::string fileText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline unsigned modeOf(const std::filesystem::path& path) {
    struct stat status {};
    // lstat looks at a link itself, and the failure value lies outside 07777, so it equals no
    // expected mode.
    return ::lstat(path.c_str(), &status) == 0 ? status.st_mode & 07777 : 0xffffffffu;
}

class RecordsFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        base_ = std::filesystem::temp_directory_path() /
                ("tavlik_records_" + std::to_string(::getpid()) + "_" + test->name());
        std::filesystem::remove_all(base_);
        std::filesystem::create_directories(base_);
        folder_ = base_ / "state" / "tavlik";
    }
    void TearDown() override {
        std::error_code ignored;
        // A test may have changed the permissions, so the owner's are put back before removal; the
        // error_code overloads keep a failed cleanup from throwing.
        std::filesystem::permissions(base_, std::filesystem::perms::owner_all, ignored);
        std::filesystem::remove_all(base_, ignored);
    }

    std::filesystem::path table() const { return folder_ / kTableFile; }
    HallOfFame readTable() const {
        const auto reading = readTableText(fileText(table()));
        EXPECT_EQ(reading.fault, "");
        return reading.table;
    }
    // The file names in the folder that begin with `prefix`.
    std::set<std::string> filesStarting(const std::string& prefix) const {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder_)) {
            const std::string name = entry.path().filename().string();
            if (name.rfind(prefix, 0) == 0) names.insert(name);
        }
        return names;
    }
    std::set<std::string> namedRecordings() const {
        std::set<std::string> names;
        for (const auto& game : readTable().games) {
            if (!game.recording.empty()) names.insert(game.recording);
        }
        return names;
    }
    // Each game has its recording if and only if it is among the last ten or the ten best, and
    // the folder holds exactly the recordings the table names.
    void expectOnlyTheLastAndTheBestRecorded() const {
        const HallOfFame found{readTable()};
        std::set<std::size_t> keptFor;
        // The subtraction runs only above the limit because the sizes are unsigned: with 25 games
        // and a limit of ten it starts at 15, with three games at 0.
        for (std::size_t i = found.games.size() > kRecordingsKept ? found.games.size() - kRecordingsKept : 0;
             i < found.games.size(); ++i) {
            keptFor.insert(i);
        }
        const auto best = bestFirst(found);
        // bestFirst gives positions in games, so both groups meet in one set and a game in both
        // counts once.
        for (std::size_t i = 0; i < std::min(kRecordingsKept, best.size()); ++i) keptFor.insert(best[i]);
        for (std::size_t i = 0; i < found.games.size(); ++i) {
            EXPECT_EQ(!found.games[i].recording.empty(), keptFor.count(i) == 1) << "game " << i;
        }
        EXPECT_EQ(filesStarting("game-"), namedRecordings()) << "no recording lost, none left over";
    }
    KeepResult keep(std::int64_t points, const KeepOptions& options = {}) {
        return keepGame(folder_, endedGame(points), "# recording of " + std::to_string(points) + "\n", options);
    }

    std::filesystem::path base_;
    std::filesystem::path folder_;
};

}  // namespace tavlik::records
