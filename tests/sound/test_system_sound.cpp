// The real outputs: SDL's disk driver runs the real callback faster than real time and its
// samples are checked, also for a device that becomes ready while the clock player plays and
// one that stalls; a driver that cannot open gives the steady-clock player.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "audio_analysis.h"
#include "distinct_tune.h"
#include "sound/square_voice.h"
#include "sound/tone_requests.h"
#include "sound_fixtures.h"

namespace tavlik::sound {
namespace {

using analysis::sampleOfTick;
using analysis::soundSegments;
using namespace distinct_tune;
using fixtures::playsOnTheDevice;
using fixtures::requestARest;
using fixtures::runsDry;
constexpr auto kRamp = SquareVoice::kRampSamples;

std::string staccatoNotes(int count) {
    std::string tune = "MB T255 L16 MS O2";
    for (int i = 0; i < count; ++i) tune += "gbfeda"[i % 6];
    return tune;
}

// Each note: 25 sounding ticks then a 7-tick gap.
constexpr int kNoteTicks = 32;
constexpr int kSoundingTicks = 25;

double soundingLength(const analysis::Segment& segment) {
    return static_cast<double>(segment.end - (kRamp - 1) - segment.begin);
}

// Every note of staccatoNotes() as long as its ticks and on their grid from the first one, to a
// sample.
void expectStaccatoOnTheTickGrid(const std::vector<analysis::Segment>& segments) {
    const double origin = static_cast<double>(segments[0].begin);
    for (std::size_t i = 0; i < segments.size(); ++i) {
        SCOPED_TRACE("note " + std::to_string(i));
        EXPECT_NEAR(static_cast<double>(segments[i].begin) - origin,
                    sampleOfTick(static_cast<std::int64_t>(kNoteTicks * i)), 1.0);
        EXPECT_NEAR(soundingLength(segments[i]), sampleOfTick(kSoundingTicks), 1.0);
    }
}

TEST(DiskDriver, CallbackKeepsTheTickGridToOneSample) {
    fixtures::DiskFile disk;
    {
        auto sound = openSystemSound({});
        requestARest(*sound);
        ASSERT_TRUE(playsOnTheDevice(*sound));
        sound->playMusic(staccatoNotes(19));  // 38 entries: all queued before the player starts
        ASSERT_TRUE(runsDry(*sound));
    }
    const auto segments = soundSegments(disk.samples());
    ASSERT_EQ(segments.size(), 19u);
    // The first note starts wherever the device was; every later one keeps the tick grid.
    expectStaccatoOnTheTickGrid(segments);
}

TEST(DiskDriver, ANoteAfterSilenceOpensTheDeviceAgainAndSoundsWholeOnItsTickGrid) {
    fixtures::DiskFile disk(fixtures::DiskFile::Pace::RealTime);
    {
        auto sound = openSystemSound({});
        requestARest(*sound);
        ASSERT_TRUE(playsOnTheDevice(*sound));
        ASSERT_TRUE(fixtures::eventually([&] { return sound->output() == SystemSound::Output::Idle; }))
            << "closed in silence";
        sound->playMusic(staccatoNotes(19));
        ASSERT_TRUE(playsOnTheDevice(*sound));
        ASSERT_TRUE(runsDry(*sound));
    }
    // The file holds what the device wrote since it opened again.
    const auto segments = soundSegments(disk.samples());
    ASSERT_EQ(segments.size(), 19u);
    // The first note starts at the first tick of a block, the one that took the start over
    // (the blocks before it, if any, were written while the device was still paused).
    const double intoBlock = std::fmod(static_cast<double>(segments[0].begin) - sampleOfTick(1), kBlockSamples);
    EXPECT_LE(std::min(intoBlock, kBlockSamples - intoBlock), 1.0);
    expectStaccatoOnTheTickGrid(segments);
}

TEST(DiskDriver, RequestsWaitForRoomAndEveryNoteStillSoundsItsTicks) {
    fixtures::DiskFile disk;
    fixtures::CountingHook waits;
    {
        auto sound = openSystemSound(waits.hook());
        requestARest(*sound);
        ASSERT_TRUE(playsOnTheDevice(*sound));
        sound->playMusic(staccatoNotes(300));  // 600 entries: the request waits for room
        ASSERT_TRUE(runsDry(*sound));
    }
    EXPECT_GT(waits.turns, 0);
    EXPECT_EQ(waits.timeouts, 0) << "every wait ended by the callback's word";
    // How long the gaps last depends on how fast this thread refills the queue against a
    // driver that runs flat out; the notes themselves do not.
    const auto segments = soundSegments(disk.samples());
    ASSERT_EQ(segments.size(), 300u);
    for (std::size_t i = 0; i < segments.size(); ++i) {
        EXPECT_NEAR(soundingLength(segments[i]), sampleOfTick(kSoundingTicks), 1.0) << "note " << i;
    }
}

TEST(DiskDriver, SignalSafeSilenceMutesTheCallbackAtOnce) {
    fixtures::DiskFile disk;
    {
        auto sound = openSystemSound({});
        requestARest(*sound);
        ASSERT_TRUE(playsOnTheDevice(*sound));
        silenceSoundNow();
        sound->playMusic("Mb T85 ML L32 O3 CDEABCDEDEFCBAEDCEFG");
        ASSERT_TRUE(runsDry(*sound));
    }
    const auto samples = disk.samples();
    EXPECT_GT(samples.size(), 80000u) << "the tune's time was written";
    EXPECT_TRUE(std::all_of(samples.begin(), samples.end(), [](auto s) { return s == 0; }));
}

TEST(NoDevice, TheClockPlayerKeepsRequestsMovingAndRunsDry) {
    ::setenv("SDL_AUDIODRIVER", "nonexistent", 1);
    auto sound = openSystemSound({});
    EXPECT_EQ(sound->output(), SystemSound::Output::Idle);
    sound->playMusic("MB");
    for (int i = 0; i < 40; ++i) sound->playTone(static_cast<std::int16_t>(100 + 20 * i), 0.425f);
    sound->playMusic("MF T255 L64 MS O2 gbf>gab");  // foreground: returns as its last note ends
    ASSERT_TRUE(runsDry(*sound));
    EXPECT_NE(sound->output(), SystemSound::Output::Device);
    sound->playMusic("MB T255 L64 MS O2 gbf");
    sound->resetSound();
    EXPECT_FALSE(sound->playerRunning());
    EXPECT_EQ(sound->settings(), MusicSettings{});
}

double boundaryOfEnd(const analysis::Segment& segment) { return static_cast<double>(segment.end - (kRamp - 1)); }

TEST(LateDevice, TakesThePlayerOverMidTuneWithNoEntryLostShortenedOrDoubled) {
    fixtures::PipeDevice pipe;
    {
        SystemSound sound({});
        sound.playMusic(distinctNotes());
        // The driver is stuck opening the pipe: the clock plays the first notes meanwhile.
        std::this_thread::sleep_for(std::chrono::milliseconds(600));
        EXPECT_EQ(sound.output(), SystemSound::Output::Opening);
        pipe.startReading();
        ASSERT_TRUE(playsOnTheDevice(sound));
        ASSERT_TRUE(runsDry(sound));
    }
    const auto samples = pipe.samples();
    const auto segments = soundSegments(samples);
    ASSERT_GE(segments.size(), 2u);
    ASSERT_LE(segments.size(), static_cast<std::size_t>(kNotes - 2)) << "the clock played at least 600 ms";
    // From the second segment on, whole notes: the rest of the tune, in order, each once, on
    // the tick grid. The first is what was left of the note playing at the hand-over.
    const std::size_t firstWhole = kNotes - (segments.size() - 1);
    for (std::size_t i = 1; i < segments.size(); ++i) {
        SCOPED_TRACE("segment " + std::to_string(i));
        EXPECT_EQ(noteOf(samples, segments[i]), static_cast<int>(firstWhole + i - 1));
        EXPECT_NEAR(soundingLength(segments[i]), sampleOfTick(kLongSounding), 1.0);
        if (i >= 2) {
            EXPECT_NEAR(static_cast<double>(segments[i].begin - segments[i - 1].begin), sampleOfTick(kLongNote), 1.0);
        }
    }
    // The note under way ended exactly where its entry did, no later and no earlier.
    EXPECT_NEAR(static_cast<double>(segments[1].begin) - boundaryOfEnd(segments[0]),
                sampleOfTick(kLongNote - kLongSounding), 1.0);
    EXPECT_LE(soundingLength(segments[0]), sampleOfTick(kLongSounding) + 1.0);
    if (soundingLength(segments[0]) > sampleOfTick(10)) {
        EXPECT_EQ(noteOf(samples, segments[0]), static_cast<int>(firstWhole) - 1);
    }
}

TEST(LateDevice, SignalSafeSilenceBeforeItIsReadyKeepsItSilent) {
    fixtures::PipeDevice pipe;
    {
        SystemSound sound({});
        silenceSoundNow();
        sound.playMusic("Mb T85 ML L32 O3 CDEABCDEDEFCBAEDCEFG");
        pipe.startReading();
        ASSERT_TRUE(playsOnTheDevice(sound));
        ASSERT_TRUE(runsDry(sound));
    }
    const auto samples = pipe.samples();
    EXPECT_GT(samples.size(), 0u);
    EXPECT_TRUE(std::all_of(samples.begin(), samples.end(), [](auto s) { return s == 0; }));
}

TEST(LateDevice, StopSoundSilencesItAtOnce) {
    fixtures::PipeDevice pipe;
    constexpr float kLongestTone = 2978.0f;  // 65535 ticks, nearly two minutes
    {
        SystemSound sound({});
        sound.playMusic("MB");
        sound.playTone(440, kLongestTone);
        pipe.startReading();
        ASSERT_TRUE(playsOnTheDevice(sound));
        sound.stopSound();
        EXPECT_FALSE(sound.playerRunning());
        // More than the pipe and the driver's stream buffer hold, before the device closes:
        // samples rendered after the stop.
        const std::size_t atStop = pipe.bytesRead();
        ASSERT_TRUE(fixtures::eventually([&] { return pipe.bytesRead() > atStop + (128 << 10); }));
    }
    const auto samples = pipe.samples();
    const auto segments = soundSegments(samples);
    ASSERT_EQ(segments.size(), 1u) << "silence from the stop on";
    EXPECT_LT(segments[0].end, samples.size());
    EXPECT_LT(soundingLength(segments[0]), sampleOfTick(65535) - sampleOfTick(1000)) << "cut short";
}

TEST(StallingDevice, HandsThePlayerBackToTheClock) {
    fixtures::PipeDevice pipe;
    SystemSound sound({});
    requestARest(sound);
    pipe.startReading();
    ASSERT_TRUE(playsOnTheDevice(sound));
    pipe.stopReading();  // the driver blocks on the full pipe
    std::string tune = "MB T255 L64 MS O2";
    for (int i = 0; i < 20; ++i) tune += "gbf>gab<";
    sound.playMusic(tune);  // more than the queue holds: only the clock can make room
    ASSERT_TRUE(runsDry(sound));
    EXPECT_EQ(sound.output(), SystemSound::Output::Clock);
}

}  // namespace
}  // namespace tavlik::sound
