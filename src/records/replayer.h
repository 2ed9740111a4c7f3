#pragma once
#include <string>

#include "platform/run_keeper.h"
#include "records/game_digest.h"
#include "records/recording.h"
#include "records/replay_plan.h"
#include "script/scripted_time_of_day.h"

namespace tavlik::records {

// Plays a recording back: its times of day, the key of each poll (what is typed only watches:
// Escape or Ctrl+C ends the run at once), and the run's end at the poll after its game ended,
// where its key source runs out. Keeps no records.
class Replayer final : public platform::RunKeeper {
public:
    explicit Replayer(ReplayPlan plan) : plan_(std::move(plan)), times_(plan_.times) {}

    support::TimeOfDay& timeOfDay() override { return times_; }
    void attach(console::Console& console) override;
    void gameEnded(const platform::GameSummary& summary) override;

    // Empty when the replay reached the recorded end; otherwise the line that says it did not.
    std::string endFault() const { return endCheck(plan_.end, reached_); }
    // The replay ran to the poll after its game's end.
    bool atEnd() const { return atEnd_; }
    // The viewer ended the replay on `console` before its end.
    bool stoppedOn(const console::Console& console) const { return !atEnd_ && console.runEnd().has_value(); }
    const RecordedEnd& recordedEnd() const { return plan_.end; }

private:
    ReplayPlan plan_;
    script::ScriptedTimeOfDay times_;
    RecordedEnd reached_;
    GameDigest digest_;
    bool atEnd_ = false;
};

}  // namespace tavlik::records
