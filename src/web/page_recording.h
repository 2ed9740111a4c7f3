#pragma once
#include <string>
#include <string_view>

#include "platform/run_keeper.h"
#include "records/recording.h"
#include "web/page_records.h"

namespace tavlik::web {

// Every game on the page recorded as the terminal records it (the same writer, fed at every
// start-up and poll), kept with its row of the hall of fame (PageRecords) and handed to the
// page's script at the game's end to offer as a link and a file.
class PageRecording final : public platform::RunKeeper {
public:
    PageRecording(std::string_view rawCommandLine, support::TimeOfDay& systemTime, PageRecords& records)
        : writer_(rawCommandLine), recordedTime_(systemTime, writer_), records_(records) {}

    support::TimeOfDay& timeOfDay() override { return recordedTime_; }
    void attach(console::Console& console) override;
    void gameEnded(const platform::GameSummary& summary) override;

private:
    records::RecordingWriter writer_;
    records::RecordingTimeOfDay recordedTime_;
    PageRecords& records_;
};

}  // namespace tavlik::web
