#pragma once
#include <memory>
#include <string>

#include "live/real_time_clock.h"
#include "platform/platform.h"
#include "platform/run_keeper.h"
#include "support/start_up_time.h"
#include "support/system/system_time_of_day.h"
#include "support/system/system_utc_date.h"
#include "web/page_console.h"
#include "web/page_records.h"
#include "web/page_sound.h"

namespace tavlik::web {

// The game in a browser tab. The clock and the time of day are the terminal's own: the clock
// needs only a Console that presents and waits, which the page's does through the page's
// event loop. The page has no test clock: a query string is the player's to type. The player's records live in the
// page's local storage.
class PagePlatform final : public platform::Platform {
public:
    // `daily`: every start-up seeds from the UTC date (--daily).
    explicit PagePlatform(bool daily) : time_(daily, std::nullopt, systemTime_, systemDate_) {}

    console::Console& console() override { return page; }
    support::Clock& clock() override { return replayClock != nullptr ? *replayClock : clock_; }
    sound::ToneDevice& tones() override { return replayTones != nullptr ? *replayTones : sound; }
    support::TimeOfDay& timeOfDay() override { return run != nullptr ? run->timeOfDay() : time_; }
    void gameEnded(const platform::GameSummary& summary) override {
        // The recording keeps the game with its recording; a replayed game is no game of the
        // player's.
        if (run != nullptr) {
            run->gameEnded(summary);
        } else {
            records.gameEnded(summary, time_.dailyDate(), {});
        }
    }

    PageConsole page;
    PageSound sound{[this] { page.present(); }};
    PageRecords records;
    // What runs beside the game: its recording (the time of day it reads, every poll), or a
    // replay, which gives the time of day and the keys and keeps no record of the game.
    platform::RunKeeper* run = nullptr;
    // The time of day each start-up reads (the system's, or a daily's), which the recording
    // reads in turn.
    support::TimeOfDay& startUpTime() { return time_; }
    // A replay's own pace and sound, whose viewer sets the speed (src/web/page_replay.cpp).
    support::Clock* replayClock = nullptr;
    sound::ToneDevice* replayTones = nullptr;
    // The console as new, where the clocks and the sound still find it: a replay that jumps
    // back starts its game over.
    void freshConsole() {
        std::destroy_at(&page);
        std::construct_at(&page);
    }

private:
    live::RealTimeClock clock_{page};
    support::SystemTimeOfDay systemTime_;
    support::SystemUtcDate systemDate_;
    support::StartUpTime time_;
};

}  // namespace tavlik::web
