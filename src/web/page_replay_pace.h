#pragma once
#include <cstdint>
#include <optional>

#include "live/real_time_clock.h"
#include "sound/tone_device.h"
#include "support/clock.h"
#include "web/page_console.h"

namespace tavlik::web {

// What the viewer of a replay asks of it from the page's controls: a speed, a pause, a poll
// to jump to. Read by the replay's clock and at every poll.
struct ReplayControls {
    static constexpr int kFastest = 0;  // as fast as the page can
    int speed = 1;                      // 1 (the game's own, with its sound), 2, 4 or kFastest
    bool paused = false;
    bool held = false;                    // paused, and the game holds at a poll
    std::optional<std::uint64_t> seekTo;  // a poll to jump to, on simulated time
    bool restart = false;                 // the jump is backwards: the game starts over
    std::uint64_t paceChanges = 0;        // counts every change of pace, so the clock sets out anew
    std::int64_t gameNanos = 0;           // the game's time in this replay, as the headless runner counts it
    std::uint64_t lastPoll = 0;           // the recording's last poll

    // Only at the game's own speed, and not while jumping, does the game sound.
    bool audible() const { return speed == 1 && !seekTo; }
};

// The clock of a replay on the page. At 1x the terminal's own; at 2x and 4x the same waits in
// a half or a quarter of the time; at the fastest no waits, but a look at the page every
// display refresh so that it draws; while jumping to a poll no waits and nothing shown.
class ReplayClock final : public support::Clock {
public:
    ReplayClock(PageConsole& console, ReplayControls& controls)
        : console_(console), controls_(controls), real_(console) {}

    void pause(std::int64_t steps) override;
    void waitForKey() override { holdRefresh(); }
    void holdRefresh() override;

    // Called at every poll, before its key is read: lands a jump, starts a backward one over,
    // and holds the game while paused.
    void polled(std::uint64_t poll);

private:
    void paced(std::int64_t nanos);

    PageConsole& console_;
    ReplayControls& controls_;
    live::RealTimeClock real_;
    std::uint64_t paceSeen_ = ~std::uint64_t{0};
    std::chrono::steady_clock::time_point realOrigin_;
    std::int64_t gameOrigin_ = 0;
    std::chrono::steady_clock::time_point lastLook_;
};

// The replay's sound: the page's at the game's own speed, nothing otherwise (the waits of a
// tune played in the foreground would hold a faster replay to the game's own time).
class ReplayTones final : public sound::ToneDevice {
public:
    ReplayTones(sound::ToneDevice& sound, const ReplayControls& controls) : sound_(sound), controls_(controls) {}

    void playTone(std::int16_t frequency, float duration) override {
        if (controls_.audible()) sound_.playTone(frequency, duration);
    }
    void playMusic(std::string_view musicString) override {
        if (controls_.audible()) sound_.playMusic(musicString);
    }
    void resetSound() override { sound_.resetSound(); }
    void stopSound() override { sound_.stopSound(); }

private:
    sound::ToneDevice& sound_;
    const ReplayControls& controls_;
};

}  // namespace tavlik::web
