// The one keeping routine over a store held in memory: what every front end's store gets.
#include "records/keep_game.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <set>
#include <string>

#include "records/hall_of_fame_text.h"
#include "records/record_files.h"

namespace tavlik::records {
namespace {

using Outcome = RecordsStore::Outcome;

// A store in memory, whose table, recordings and set-aside texts a test can see, and which
// can be told to refuse any write.
class MemoryStore final : public RecordsStore {
public:
    std::optional<std::string> table;
    std::map<std::string, std::string> aside;
    std::map<std::string, std::string> recordings;
    bool refuseSave = false;
    bool refuseAside = false;
    bool refuseRecordings = false;
    std::size_t most = kMostGames;

    std::string where() const override { return "memory"; }
    Stored load() override { return table ? Stored{Stored::State::Text, *table, {}} : Stored{}; }
    Outcome save(std::string_view text) override {
        if (refuseSave) return {Outcome::Kind::Failed, "the quota is used up"};
        table = std::string(text);
        return {};
    }
    Outcome setAside(const std::string& name) override {
        if (refuseAside) return {Outcome::Kind::Failed, "the quota is used up"};
        if (aside.count(name) != 0) return {Outcome::Kind::NameTaken, {}};
        aside[name] = table.value_or("");
        table.reset();
        return {};
    }
    bool keepsRecordings() const override { return true; }
    Outcome addRecording(const std::string& name, std::string_view text) override {
        if (refuseRecordings) return {Outcome::Kind::Failed, "the quota is used up"};
        if (!recordings.emplace(name, std::string(text)).second) return {Outcome::Kind::NameTaken, {}};
        return {};
    }
    void removeRecording(const std::string& name) override { recordings.erase(name); }
    std::size_t mostGames() const override { return most; }

    HallOfFame read() const {
        const TableReading reading = readTableText(table.value_or(""));
        EXPECT_EQ(reading.fault, "") << *table;
        return reading.table;
    }
};

constexpr DateTime kEnd{2025, 2, 1, 20, 15, 0};
const std::string kFirstName = recordingName(kEnd, 1);  // the name the next game tries first

GameRecord gameOf(std::int64_t points, const std::string& recording = {}) {
    return {points, 0, 100000, kEnd, false, recording};
}

std::string tableOf(const HallOfFame& table) { return tableText(table); }

// A table that already names the file the next game would write first: restored from a
// backup, crafted, or left by a clock set back after that recording was deleted.
TEST(KeepGame, NeverNamesARecordingTheTableAlreadyHolds) {
    HallOfFame keptEntry{{gameOf(999999, kFirstName)}};
    // The oldest and poorest of eleven: the new game pushes it out and forgets its recording.
    HallOfFame prunedEntry{{gameOf(1, kFirstName)}};
    for (int i = 0; i < 10; ++i) prunedEntry.games.push_back(gameOf(1000));
    const struct {
        const char* what = nullptr;
        HallOfFame table;
    } cases[] = {{"the entry keeps its recording", keptEntry}, {"the entry's recording is forgotten", prunedEntry}};
    for (const auto& c : cases) {
        MemoryStore store;
        store.table = tableOf(c.table);
        const KeepResult result = keepGame(store, gameOf(500), "# the new game\n");
        ASSERT_TRUE(result.kept) << c.what << ": " << result.error;
        EXPECT_NE(result.recording, kFirstName) << c.what;
        EXPECT_EQ(store.recordings[result.recording], "# the new game\n") << c.what << ": the new recording is kept";
        const HallOfFame after = store.read();
        EXPECT_EQ(after.games.back().recording, result.recording) << c.what;
        EXPECT_TRUE(store.aside.empty()) << c.what << ": the table its own writer wrote reads back";
    }
}

TEST(KeepGame, ADamagedTableIsSetAsideUnderANameNotYetTaken) {
    MemoryStore store;
    for (int game = 1; game <= 3; ++game) {
        store.table = "damaged " + std::to_string(game) + "\n";
        const KeepResult result = keepGame(store, gameOf(30), "x\n");
        ASSERT_TRUE(result.kept) << result.error;
        ASSERT_EQ(result.notices.size(), 1u);
        EXPECT_EQ(result.notices[0],
                  "Tavlik: the hall of fame in memory was damaged (its first line is not "
                  "\"tavlik-hall-of-fame 1\"); it is kept as " +
                      setAsideName(kEnd, game) + " and a new one is started");
    }
    // Three in one second, none over another.
    ASSERT_EQ(store.aside.size(), 3u);
    EXPECT_EQ(store.aside[setAsideName(kEnd, 1)], "damaged 1\n");
    EXPECT_EQ(store.aside[setAsideName(kEnd, 3)], "damaged 3\n");
}

// A storage that refuses is reported as it is: nothing is said to be kept that was not.
TEST(KeepGame, AStoreThatRefusesIsToldAsItIs) {
    const struct {
        const char* what;
        bool damaged, refuseAside, refuseSave, refuseRecordings;
        bool kept;
        std::string error;
        std::size_t notices;
    } cases[] = {
        {"the set-aside refused", true, true, false, false, false,
         "the hall of fame (its first line is not \"tavlik-hall-of-fame 1\") cannot be kept aside: the quota is used "
         "up",
         0},
        {"the table refused", false, false, true, false, false, "the quota is used up", 0},
        {"the recording refused", false, false, false, true, true, "", 1},
    };
    for (const auto& c : cases) {
        MemoryStore store;
        const std::string before = c.damaged ? "not a table\n" : tableOf({{gameOf(3)}});
        store.table = before;
        store.refuseAside = c.refuseAside;
        store.refuseSave = c.refuseSave;
        store.refuseRecordings = c.refuseRecordings;
        const KeepResult result = keepGame(store, gameOf(60), "x\n");
        EXPECT_EQ(result.kept, c.kept) << c.what;
        EXPECT_EQ(result.error, c.error) << c.what;
        EXPECT_EQ(result.notices.size(), c.notices) << c.what;
        if (!c.kept) {
            EXPECT_EQ(store.table, before) << c.what << ": the table is as it was";
            EXPECT_TRUE(store.aside.empty()) << c.what;
            EXPECT_TRUE(store.recordings.empty()) << c.what << ": no recording is left that no table names";
        }
    }
}

// A small store keeps the best and the latest, as the recordings are kept, and never more.
TEST(KeepGame, ABoundedStoreKeepsTheBestAndTheLatest) {
    MemoryStore store;
    store.most = 40;
    // Games 0..29 score high and fall behind in time; games 30..99 score low and are the latest.
    for (int i = 0; i < 100; ++i) {
        const KeepResult result = keepGame(store, gameOf(i < 30 ? 100000 - i : i), "x\n");
        ASSERT_TRUE(result.kept) << i << ": " << result.error;
        EXPECT_LE(result.games, 40u) << i;
        if (i < 30) {
            EXPECT_EQ(result.place, static_cast<std::size_t>(i + 1)) << i;
        }
    }
    const HallOfFame table = store.read();
    ASSERT_EQ(table.games.size(), 40u);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(table.games[i].points, 100000 - i) << "the 20 best, in order";
    for (int i = 0; i < 20; ++i) EXPECT_EQ(table.games[20 + i].points, 80 + i) << "the 20 latest, in order";
    std::set<std::string> named;
    for (const auto& game : table.games) {
        if (!game.recording.empty()) named.insert(game.recording);
    }
    std::set<std::string> kept;
    for (const auto& [name, text] : store.recordings) kept.insert(name);
    EXPECT_EQ(kept, named) << "the recordings of the games let go are removed";
}

TEST(KeepGame, TheTerminalsBoundFitsItsReader) {
    // A table of kMostGames games, each line as long as a line can be, is still read.
    EXPECT_LE((kMostGames + 2) * (kMaxLineBytes + 1), kMaxTableBytes);
}

// The reason a game was not kept is said once a run, whatever front end kept it.
TEST(RunRecords, SayTheReasonOnceAndEscapeWhatTheyShow) {
    RunRecords run;
    KeepResult refused;
    refused.error = "cannot make /home/\x1b]0;x\x07: Permission denied";
    run.add(gameOf(30), refused);
    run.add(gameOf(60), refused);
    EXPECT_EQ(run.endOfRunText(),
              "Tavlik: 30 points, 0 mazes: the record could not be kept (cannot make /home/\\x1b]0;x\\x07: "
              "Permission denied)\n"
              "Tavlik: 60 points, 0 mazes: the record could not be kept\n");
}

// A kept game's line points to --scores on the terminal; a page shows its hall of fame itself.
TEST(RunRecords, PointToScoresOnlyWhereAsked) {
    RunRecords run;
    KeepResult kept;
    kept.kept = true;
    kept.place = 2;
    kept.games = 17;
    run.add(gameOf(30), kept);
    EXPECT_EQ(run.endOfRunText(), "Tavlik: 30 points, 0 mazes: 2nd best of 17 games (tavlik --scores)\n");
    EXPECT_EQ(run.endOfRunText(false), "Tavlik: 30 points, 0 mazes: 2nd best of 17 games\n");
}

}  // namespace
}  // namespace tavlik::records
