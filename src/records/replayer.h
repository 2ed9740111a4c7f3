#pragma once
#include <string>

#include "platform/run_keeper.h"
#include "records/game_digest.h"
#include "records/recording.h"
#include "records/replay_plan.h"
#include "script/scripted_time_of_day.h"

namespace tavlik::records {

// Thrown out of a replay's poll: Escape was typed, or the replay reached its game's end.
struct ReplayStopped {};
struct ReplayAtEnd {};

// Plays a recording back: its times of day, the key of each poll (no typed key steers), and a
// stop at the poll after its game ended. Keeps no records.
class Replayer final : public platform::RunKeeper {
public:
    explicit Replayer(ReplayPlan plan) : plan_(std::move(plan)), times_(plan_.times) {}

    support::TimeOfDay& timeOfDay() override { return times_; }
    void attach(console::Console& console) override;
    void gameEnded(const platform::GameSummary& summary) override;
    bool keysRecorded() const override { return true; }

    // Empty when the replay reached the recorded end; otherwise the line that says it did not.
    std::string endFault() const { return endCheck(plan_.end, reached_); }
    // Escape ended the replay before its end.
    bool stopped() const { return stopped_; }
    const RecordedEnd& recordedEnd() const { return plan_.end; }

private:
    ReplayPlan plan_;
    script::ScriptedTimeOfDay times_;
    RecordedEnd reached_;
    GameDigest digest_;
    bool stopped_ = false;
};

}  // namespace tavlik::records
