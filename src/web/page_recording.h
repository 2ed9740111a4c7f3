#pragma once
#include <string>
#include <string_view>

#include "platform/run_keeper.h"
#include "records/recording.h"

namespace tavlik::web {

// Every game on the page recorded as the terminal records it (the same writer, fed at every
// start-up and poll), and handed to the page's script at the game's end to keep, download and
// share. The hall of fame is kept beside it, by PageRecords.
class PageRecording final : public platform::RunKeeper {
public:
    PageRecording(std::string_view rawCommandLine, support::TimeOfDay& systemTime)
        : writer_(rawCommandLine), recordedTime_(systemTime, writer_) {}

    support::TimeOfDay& timeOfDay() override { return recordedTime_; }
    void attach(console::Console& console) override;
    void gameEnded(const platform::GameSummary& summary) override;

private:
    records::RecordingWriter writer_;
    records::RecordingTimeOfDay recordedTime_;
};

}  // namespace tavlik::web
