#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "console/key.h"
#include "platform/platform.h"
#include "records/game_record.h"
#include "records/recording.h"
#include "records/system/records_store.h"
#include "support/time_of_day.h"

namespace tavlik::records {

// The player's records for one run of the game: every start-up and poll goes into the run's
// recording, each game that ends is kept in the hall of fame with its recording, and at the
// exit the lines that tell the player what became of each game are ready.
class RecordKeeper {
public:
    RecordKeeper(std::string_view rawCommandLine, support::TimeOfDay& systemTime);

    // The time of day to give the game: each reading goes into the recording.
    support::TimeOfDay& timeOfDay() { return recordedTime_; }
    // Every keyboard poll, with the key it read as typed.
    void polled(const console::Key& typed) { writer_.polled(typed.text()); }
    void gameEnded(const platform::GameSummary& summary);

    // One line for each game of the run, its place or why it was not kept, and any notice
    // (a damaged table kept aside); the reason a record could not be kept is said once.
    std::string endOfRunText() const;

private:
    struct EndedGame {
        GameRecord record;
        KeepResult kept;
    };

    RecordingWriter writer_;
    RecordingTimeOfDay recordedTime_;
    std::vector<EndedGame> games_;
};

}  // namespace tavlik::records
