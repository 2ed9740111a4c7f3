#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "records/game_record.h"
#include "records/hall_of_fame.h"
#include "records/store.h"

namespace tavlik::records {

// The table as a store holds it, read.
struct TableFound {
    enum class State { Missing, Read, Damaged, Unreadable };
    State state = State::Missing;
    HallOfFame table;
    std::string why;  // for Damaged and Unreadable
};
TableFound readStoredTable(RecordsStore& store);

// What became of a game handed to keepGame.
struct KeepResult {
    bool kept = false;
    std::size_t place = 0;  // among `games`, when kept
    std::size_t games = 0;
    std::string recording;             // its recording's name; empty when none was kept
    std::vector<std::string> notices;  // lines for the player: a table kept aside, a lost recording
    std::string error;                 // why the game was not kept
};

// The one keeping routine: reads the table (one that cannot be read is set aside under a name
// not yet taken, and a new one is started), keeps the recording under a name the table does
// not hold, adds the game, forgets the recordings that are neither among the last ten nor the
// ten best and the games beyond the store's bound, and saves a table its own reader takes.
// The recordings it forgets are removed only once the table that forgets them is saved.
KeepResult keepGame(RecordsStore& store, GameRecord game, std::string_view recording);

// Every game of one run, and the lines the player reads of them at the end.
class RunRecords {
public:
    void add(GameRecord game, KeepResult kept) { games_.push_back({std::move(game), std::move(kept)}); }
    // One line for each game, its place or why it was not kept, after its notices; the reason
    // a game was not kept is said once. A page, which shows its hall of fame itself, leaves out
    // the terminal's pointer to --scores.
    std::string endOfRunText(bool pointToScores = true) const;

private:
    struct EndedGame {
        GameRecord game;
        KeepResult kept;
    };
    std::vector<EndedGame> games_;
};

}  // namespace tavlik::records
