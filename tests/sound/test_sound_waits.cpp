// A request waiting on the sound sleeps until the next tick at which its wait can end, never
// at a fixed interval. (How often the game and the server wake is bench/measure's.)
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "sound/player_tick.h"
#include "sound_fixtures.h"

namespace tavlik::sound {
namespace {

using fixtures::CountingHook;

// No output at all: neither a pulse server nor an SDL driver.
std::unique_ptr<SystemSound> withNoOutput(WaitHook hook) {
    ::setenv("PULSE_SERVER", "unix:/nonexistent/tavlik-no-server", 1);
    ::setenv("SDL_AUDIODRIVER", "nonexistent", 1);
    return openSystemSound(std::move(hook));
}

TEST(RequestWaits, AtAFullQueueEachTurnEndsWhenThePlayerHasMadeRoom) {
    CountingHook waits;
    auto sound = withNoOutput(waits.hook());
    sound->playMusic("MB T255");
    // The question's tick, asked again and again as at "Play Again?": 42 entries, the last
    // ones behind a 282-tick rest.
    for (int i = 0; i < 14; ++i) sound->playMusic("mbmso6l64f#p2");
    EXPECT_GT(waits.turns, 0);
    // At most one turn for each entry that found the queue full (42 - 38): never a turn for
    // time passing while the rest sounds.
    EXPECT_LE(waits.turns, 4);
}

TEST(RequestWaits, AForegroundWaitTakesAtMostOneTurnAndLastsItsTicks) {
    CountingHook waits;
    auto sound = withNoOutput(waits.hook());
    const auto start = std::chrono::steady_clock::now();
    // 12 entries of 4 and 1 ticks: one wait, until the last note is next (about 25 ticks on,
    // the first and the last of them partly before and after the times taken here).
    sound->playMusic("MF T255 L64 MS O2 gbf>gab");
    EXPECT_LE(waits.turns, 1) << "none when the request itself took as long (a slow machine)";
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::nanoseconds(nanosOfTick(23)));
}

TEST(RequestWaits, KeepTheirTimingWithNoOutputAndResetClearsTheSettings) {
    CountingHook waits;
    auto sound = withNoOutput(waits.hook());
    const auto start = std::chrono::steady_clock::now();
    sound->playMusic("MB");
    // 40 tones of 33 ticks: the last ones wait for room until the first ones have sounded.
    // That time is the proof the requests waited: on a slow enough machine (a sanitizer under
    // load) the requests themselves take as long, and then no turn is needed at all.
    for (int i = 0; i < 40; ++i) sound->playTone(static_cast<std::int16_t>(300 + 10 * i), 1.0f);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::nanoseconds(nanosOfTick(33)));
    sound->playMusic("MB T255 L64 MS O2 gbf");
    sound->resetSound();
    EXPECT_EQ(sound->settings(), MusicSettings{});
}

}  // namespace
}  // namespace tavlik::sound
