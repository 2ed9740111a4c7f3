#pragma once
#include <string>

#include "console/terminal/terminal_clock.h"
#include "platform/platform.h"
#include "platform/run_keeper.h"
#include "support/system/system_time_of_day.h"
#include "web/page_console.h"
#include "web/page_records.h"
#include "web/page_sound.h"

namespace tavlik::web {

// The game in a browser tab. The clock and the time of day are the terminal's own: the clock
// needs only a Console that presents and waits, which the page's does through the page's
// event loop. The player's records live in the page's local storage.
class PagePlatform final : public platform::Platform {
public:
    console::Console& console() override { return page; }
    sound::ToneDevice& tones() override { return sound; }
    support::TimeOfDay& timeOfDay() override { return replay != nullptr ? replay->timeOfDay() : time_; }
    void present() override { page.present(); }
    void gameEnded(const platform::GameSummary& summary) override {
        if (replay != nullptr) {
            replay->gameEnded(summary);
        } else {
            records.gameEnded(summary);
        }
    }

    void pause(std::int64_t steps) override { clock_.pause(steps); }
    // A replay's keys are there at every poll: a key wait holds a refresh, as on the terminal.
    void waitForKey() override {
        if (replay != nullptr) {
            clock_.holdRefresh();
        } else {
            clock_.waitForKey();
        }
    }
    void holdRefresh() override { clock_.holdRefresh(); }

    PageConsole page;
    PageSound sound{[this] { page.present(); }};
    PageRecords records;
    // Set while a recording plays back: it gives the time of day and the keys, and no record
    // is kept of the game it plays.
    platform::RunKeeper* replay = nullptr;

private:
    console::TerminalClock clock_{page};
    support::SystemTimeOfDay time_;
};

}  // namespace tavlik::web
