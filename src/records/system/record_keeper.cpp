/*
 * Records a run while it is played and keeps each game as it ends. Times reach writer_ through
 * recordedTime_ and polls through the listener that attach sets, so attach has to come before the
 * first poll for the recording to be whole.
 */
#include "records/system/record_keeper.h"

#include "records/ended_game.h"
#include "records/records_folder.h"
#include "records/system/local_now.h"
#include "records/system/records_folder_access.h"
#include "support/start_up_time.h"

namespace tavlik::records {

RecordKeeper::RecordKeeper(std::string_view rawCommandLine, support::TimeOfDay& startUpTime)
    : writer_(rawCommandLine), recordedTime_(startUpTime, writer_) {}

void RecordKeeper::attach(console::Console& console) {
    console.setPollListener(
        [this, &console](std::uint64_t, const console::Key& typed) { writer_.polled(typed.text(), console.screen()); });
}

void RecordKeeper::gameEnded(const platform::GameSummary& summary) {
    GameRecord record = gameRecordOf(summary, localNow());
    record.daily = recordedTime_.dailyDate();
    KeepResult kept;
    // Asked before the folder is looked up, so a game under a test clock never reaches keepGame.
    if (recordedTime_.testClock()) {
        kept.error = std::string(support::kTestClockVariable) + " fixed its clock for a test";
    } else if (const auto folder = recordsFolder()) {
        kept = keepGame(*folder, record, writer_.script(record.points, record.mazes, summary.randomLowBits));
    } else {
        kept.error = "there is no home folder to keep it in";
    }
    // Added whether kept or not, since endOfRunText reports on both.
    games_.add(std::move(record), std::move(kept));
}

std::string RecordKeeper::endOfRunText() const { return games_.endOfRunText(); }

}  // namespace tavlik::records
