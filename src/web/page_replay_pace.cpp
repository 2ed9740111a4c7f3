#include "web/page_replay_pace.h"

#include <chrono>

#include "console/refresh_slots.h"
#include "web/page_bridge.h"

namespace tavlik::web {

namespace {

using SteadyClock = std::chrono::steady_clock;

// A replay that falls this far behind its pace (a busy machine) sets out anew from where it
// is instead of rushing to catch up.
constexpr auto kMostBehind = std::chrono::milliseconds(250);

}  // namespace

void ReplayClock::pause(std::int64_t steps) {
    if (controls_.audible()) {
        controls_.gameNanos += std::max<std::int64_t>(steps, 0) * 1000;
        real_.pause(steps);
        return;
    }
    paced(std::max<std::int64_t>(steps, 0) * 1000);
}

void ReplayClock::holdRefresh() {
    if (controls_.audible()) {
        controls_.gameNanos += console::kRefreshPeriod.count();
        real_.holdRefresh();
        return;
    }
    paced(console::kRefreshPeriod.count());
}

// The game's time moves by `nanos`; the page waits for it as the speed says.
void ReplayClock::paced(std::int64_t nanos) {
    controls_.gameNanos += nanos;
    if (controls_.seekTo) return;
    const auto now = SteadyClock::now();
    if (paceSeen_ != controls_.paceChanges) {
        paceSeen_ = controls_.paceChanges;
        realOrigin_ = now;
        gameOrigin_ = controls_.gameNanos - nanos;
        lastLook_ = now;
    }
    if (controls_.speed == ReplayControls::kFastest) {
        if (now - lastLook_ < console::kRefreshPeriod) return;
        lastLook_ = now;
        console_.present();
        console_.waitForInput(now);  // a look at the page's events, and a frame drawn
        return;
    }
    auto deadline = realOrigin_ + std::chrono::nanoseconds((controls_.gameNanos - gameOrigin_) / controls_.speed);
    if (now - deadline > kMostBehind) {
        realOrigin_ = now;
        gameOrigin_ = controls_.gameNanos;
        deadline = now;
    }
    console_.present();
    while (!console_.runEnd() && SteadyClock::now() < deadline) console_.waitForInput(deadline);
}

void ReplayClock::polled(std::uint64_t poll) {
    for (;;) {
        if (controls_.seekTo) {
            if (*controls_.seekTo < poll) {
                controls_.restart = true;
                console_.endRun(0);
                return;
            }
            if (*controls_.seekTo > poll) return;
            // Landed: the screen as this poll finds it.
            controls_.seekTo.reset();
            ++controls_.paceChanges;
            console_.present();
        }
        if (!controls_.paused || console_.keyWaiting()) return;
        console_.present();
        controls_.held = true;
        sleepInPage(console::Console::TimePoint::max());  // until a control or a key wakes it
        controls_.held = false;
        ++controls_.paceChanges;
    }
}

}  // namespace tavlik::web
