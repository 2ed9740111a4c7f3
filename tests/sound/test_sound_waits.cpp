// Waiting without wake-ups for nothing: a request waiting on the sound sleeps until the player
// says the wait can end, and the clock thread sleeps until an entry ends.
#include <gtest/gtest.h>

#include <string>

#include "sound/system/device_keeper.h"
#include "sound_fixtures.h"
#include "task_status.h"

namespace tavlik::sound {
namespace {

using fixtures::CountingHook;
using fixtures::runsDry;

std::unique_ptr<SystemSound> clockOnly(WaitHook hook) {
    ::setenv("SDL_AUDIODRIVER", "nonexistent", 1);
    auto sound = openSystemSound(std::move(hook));
    EXPECT_EQ(sound->output(), SystemSound::Output::Idle) << "nothing opens before a note";
    return sound;
}

TEST(RequestWaits, AtAFullQueueEachTurnEndsWhenThePlayerHasMadeRoom) {
    CountingHook waits;
    auto sound = clockOnly(waits.hook());
    sound->playMusic("MB T255");
    // The question's tick, asked again and again as at "Play Again?": 42 entries, the last
    // ones behind a 282-tick rest.
    for (int i = 0; i < 14; ++i) sound->playMusic("mbmso6l64f#p2");
    EXPECT_EQ(waits.timeouts, 0) << "every turn ended by the player's word";
    EXPECT_GT(waits.turns, 0);
    // At most one turn for each entry that found the queue full (42 - 38): never a turn for
    // time passing while the rest sounds.
    EXPECT_LE(waits.turns, 4);
}

TEST(RequestWaits, AForegroundWaitTakesOneTurnOnTheClock) {
    CountingHook waits;
    auto sound = clockOnly(waits.hook());
    sound->playMusic("MF T255 L64 MS O2 gbf>gab");  // 12 entries: a wait for the last note only
    EXPECT_EQ(waits.turns, 1);
    EXPECT_EQ(waits.timeouts, 0);
}

TEST(RequestWaits, AForegroundWaitTakesOneTurnOnTheDevice) {
    fixtures::DiskFile disk;
    CountingHook waits;
    auto sound = openSystemSound(waits.hook());
    fixtures::requestARest(*sound);
    ASSERT_TRUE(fixtures::playsOnTheDevice(*sound));
    // 20 notes, about 1.8 s of sound: some 170 blocks of the callback, flat out.
    sound->playMusic("MF T85 ML L32 O3 CDEABCDEDEFCBAEDCEFG");
    EXPECT_EQ(waits.turns, 1);
    EXPECT_EQ(waits.timeouts, 0);
}

std::uint64_t clockThreadSleeps() {
    const auto clock = tasks::taskNamed("tavlik-clock");
    EXPECT_TRUE(clock.has_value()) << "no clock thread";
    return clock ? clock->voluntarySwitches : 0;
}

// The clock thread has started (it names itself first) and gone to sleep.
bool clockThreadAsleep() {
    const auto clock = tasks::taskNamed("tavlik-clock");
    return clock && clock->state == 'S';
}

TEST(ClockThread, SleepsWhileIdleAndWakesOnlyWhereEntriesEnd) {
    auto sound = clockOnly({});
    ASSERT_TRUE(fixtures::eventually(clockThreadAsleep));
    const std::uint64_t atStart = clockThreadSleeps();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(clockThreadSleeps(), atStart) << "no wake-up while idle";
    // One rest of 600 ticks, about a second: woken by the start, then at the rest's end.
    sound->playMusic("MB T120 P2");
    ASSERT_TRUE(runsDry(*sound));
    EXPECT_LE(clockThreadSleeps() - atStart, 4u) << "no wake-ups at a fixed interval";
}

std::uint64_t sleepsOf(const std::vector<std::string>& names) {
    std::uint64_t sleeps = 0;
    for (const auto& name : names) {
        const auto task = tasks::taskNamed(name);
        EXPECT_TRUE(task.has_value()) << "no thread " << name;
        if (task) sleeps += task->voluntarySwitches;
    }
    return sleeps;
}

// Each of the threads asleep, and none woken over a look longer than the device's idle check:
// the closing has run to its end, so what is counted from here is silence alone.
bool settled(const std::vector<std::string>& names) {
    const auto asleep = [&] {
        for (const auto& name : names) {
            const auto task = tasks::taskNamed(name);
            if (!task || task->state != 'S') return false;
        }
        return true;
    };
    if (!asleep()) return false;
    const std::uint64_t before = sleepsOf(names);
    std::this_thread::sleep_for(2 * DeviceKeeper::kIdleCheck);
    return asleep() && sleepsOf(names) == before;
}

bool anySdlThread() {
    for (const auto& task : tasks::allTasks()) {
        if (task.name.rfind("SDL", 0) == 0) return true;
    }
    return false;
}

TEST(Silence, ClosesTheDeviceAndNoThreadOfTheSoundWakes) {
    fixtures::DiskFile disk(fixtures::DiskFile::Pace::RealTime);
    auto sound = openSystemSound({});
    fixtures::requestARest(*sound);
    ASSERT_TRUE(fixtures::playsOnTheDevice(*sound));
    EXPECT_TRUE(anySdlThread()) << "the device's thread plays";
    ASSERT_TRUE(fixtures::eventually([&] { return sound->output() == SystemSound::Output::Idle; }));
    EXPECT_TRUE(fixtures::eventually([] { return !anySdlThread(); })) << "the device is closed, not paused";
    const std::vector<std::string> threads = {"tavlik-clock", "tavlik-device"};
    // The device thread sleeps once more after the close, and the clock once after taking the
    // player back: counting starts when both have.
    ASSERT_TRUE(fixtures::eventually([&] { return settled(threads); })) << "a thread of the sound keeps waking";
    const std::uint64_t atStart = sleepsOf(threads);
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    EXPECT_EQ(sleepsOf(threads), atStart) << "no wake-up in silence";
    // The next note opens it again.
    fixtures::requestARest(*sound);
    EXPECT_TRUE(fixtures::playsOnTheDevice(*sound));
}

}  // namespace
}  // namespace tavlik::sound
