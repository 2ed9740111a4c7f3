#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "console/key.h"
#include "platform/platform.h"
#include "platform/run_keeper.h"
#include "records/game_record.h"
#include "records/recording.h"
#include "records/system/records_store.h"
#include "support/time_of_day.h"

namespace tavlik::records {

// The player's records for one run of the game: every start-up and poll goes into the run's
// recording, each game that ends is kept in the hall of fame with its recording (unless the
// tests fixed the clock), and at the exit the lines that tell the player what became of each
// game are ready.
class RecordKeeper final : public platform::RunKeeper {
public:
    // `startUpTime` gives the time of day of each start-up and says where it came from.
    RecordKeeper(std::string_view rawCommandLine, support::TimeOfDay& startUpTime);

    // The time of day to give the game: each reading goes into the recording.
    support::TimeOfDay& timeOfDay() override { return recordedTime_; }
    // Every poll of `console` goes into the recording, with the key it read as typed.
    void attach(console::Console& console) override;
    void gameEnded(const platform::GameSummary& summary) override;

    // One line for each game of the run, its place or why it was not kept, and any notice
    // (a damaged table kept aside); the reason a record could not be kept is said once.
    std::string endOfRunText() const;

private:
    RecordingWriter writer_;
    RecordingTimeOfDay recordedTime_;
    RunRecords games_;
};

}  // namespace tavlik::records
