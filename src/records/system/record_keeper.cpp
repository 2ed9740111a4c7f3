#include "records/system/record_keeper.h"

#include "records/ended_game.h"
#include "records/records_folder.h"
#include "records/system/local_now.h"
#include "records/system/records_folder_access.h"

namespace tavlik::records {

RecordKeeper::RecordKeeper(std::string_view rawCommandLine, support::TimeOfDay& systemTime)
    : writer_(rawCommandLine), recordedTime_(systemTime, writer_) {}

void RecordKeeper::attach(console::Console& console) {
    console.setPollListener([this](std::uint64_t, const console::Key& typed) { writer_.polled(typed.text()); });
}

void RecordKeeper::gameEnded(const platform::GameSummary& summary) {
    GameRecord record = gameRecordOf(summary, localNow());
    KeepResult kept;
    if (const auto folder = recordsFolder()) {
        kept = keepGame(*folder, record, writer_.script(record.points, record.mazes));
    } else {
        kept.error = "there is no home folder to keep it in";
    }
    games_.add(std::move(record), std::move(kept));
}

std::string RecordKeeper::endOfRunText() const { return games_.endOfRunText(); }

}  // namespace tavlik::records
