#pragma once
#include <string>

#include "live/real_time_clock.h"
#include "platform/platform.h"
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
    sound::ToneDevice& tones() override { return sound; }
    support::TimeOfDay& timeOfDay() override { return time_; }
    void present() override { page.present(); }
    void gameEnded(const platform::GameSummary& summary) override { records.gameEnded(summary, time_.dailyDate()); }

    void pause(std::int64_t steps) override { clock_.pause(steps); }
    void waitForKey() override { clock_.waitForKey(); }
    void holdRefresh() override { clock_.holdRefresh(); }

    PageConsole page;
    PageSound sound{[this] { page.present(); }};
    PageRecords records;

private:
    live::RealTimeClock clock_{page};
    support::SystemTimeOfDay systemTime_;
    support::SystemUtcDate systemDate_;
    support::StartUpTime time_;
};

}  // namespace tavlik::web
