#pragma once
#include <atomic>
#include <chrono>
#include <cstdint>
#include <optional>
#include <span>

#include "live/event_renderer.h"
#include "live/event_ring.h"
#include "sound/player_tick.h"

namespace tavlik::sound {

// An audio output's side of the game's sound: it follows the game player's stamped events a
// fixed latency behind the player's steady clock. While a note sounds, the samples it renders
// count on from where they started, so every note lasts its ticks to the sample; while nothing
// sounds, and when it has not been asked for samples for a while (a stalled or returning
// server: what it missed is skipped), it is placed on the clock afresh.
class AudioFollower {
public:
    using Clock = std::chrono::steady_clock;

    // How far the sound lags the game: a device asks for at most kAheadLimit more than it has
    // played, so an event the game stamps is always known before its samples are rendered.
    static constexpr std::chrono::milliseconds kLatency{60};
    static constexpr std::chrono::milliseconds kAheadLimit{40};
    // Further behind the clock than this, the output is placed on it again: a stall, not a
    // late wake-up on a loaded machine, nor a start held back by kOpeningAllowance.
    static constexpr std::chrono::milliseconds kSlack{500};
    // A note started this long before the output (re)started is sounded whole, late by as
    // much; an earlier one is skipped to where it stands.
    static constexpr std::chrono::milliseconds kOpeningAllowance{120};

    explicit AudioFollower(Clock::time_point origin) : origin_(origin) {}
    AudioFollower(const AudioFollower&) = delete;
    AudioFollower& operator=(const AudioFollower&) = delete;

    // The game's side.
    live::EventRing& events() { return events_; }
    std::int64_t ticksAt(Clock::time_point moment) const;

    // The output's thread. The output starts afresh: the next fill places it on the clock.
    void restart() { placed_ = false; }
    void fill(std::span<std::int16_t> out);
    // After a fill: whether the output may stop streaming, and until when at the latest it must
    // stream again (time_point::max(): until the next note is asked for). Only after kQuietToStop
    // of quiet (so what was written before has played): with nothing playing or waiting, or in a
    // rest or gap with kQuietToStop or more still to go, then until kWakeMargin before its end.
    std::optional<Clock::time_point> pauseUntil() const { return pauseUntil_; }
    static constexpr std::chrono::milliseconds kQuietToStop{150};
    static constexpr std::chrono::milliseconds kWakeMargin{100};
    std::uint64_t lateEvents() const { return renderer_.lateEvents(); }

    // Async-signal-safe: every output writes silence from its next fill on, until unsilence().
    static void silenceAll() noexcept;
    static void unsilence() noexcept;

private:
    void place(std::int64_t target);

    const Clock::time_point origin_;
    live::EventRing events_;
    live::EventRenderer renderer_{events_};
    bool placed_ = false;
    void notePause(Clock::time_point now);

    bool quiet_ = false;
    Clock::time_point quietSince_{};
    std::optional<Clock::time_point> pauseUntil_;
};

}  // namespace tavlik::sound
