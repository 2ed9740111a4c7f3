// The real outputs: SDL's disk driver runs the real callback faster than real time and its
// samples are checked; a driver that cannot open gives the steady-clock player.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "audio_analysis.h"
#include "sound/sdl/system_sound.h"

namespace tavlik::sound {
namespace {

using analysis::sampleOfTick;
using analysis::soundSegments;
constexpr auto kRamp = SquareVoice::kRampSamples;

// Waits for the player to run dry; the limit only keeps a broken build from hanging.
void waitUntilQuiet(SystemSound& sound) {
    for (int i = 0; i < 60000 && sound.playerRunning(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_FALSE(sound.playerRunning()) << "the player never ran dry";
}

class DiskDriver : public ::testing::Test {
protected:
    void SetUp() override {
        path_ = std::filesystem::temp_directory_path() /
                ("tavlik_sound_" + std::to_string(::getpid()) + ".raw");
        ::setenv("SDL_AUDIODRIVER", "disk", 1);
        ::setenv("SDL_DISKAUDIODELAY", "0", 1);
        ::setenv("SDL_DISKAUDIOFILE", path_.c_str(), 1);
    }
    void TearDown() override { std::filesystem::remove(path_); }

    std::vector<std::int16_t> samplesWritten() const {
        std::ifstream in(path_, std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::vector<std::int16_t> samples(bytes.size() / 2);
        std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
        return samples;
    }

    std::filesystem::path path_;
};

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

TEST_F(DiskDriver, CallbackKeepsTheTickGridToOneSample) {
    {
        auto sound = openSystemSound({});
        ASSERT_TRUE(sound->hasAudioDevice());
        sound->playMusic(staccatoNotes(19));  // 38 entries: all queued before the player starts
        waitUntilQuiet(*sound);
    }
    const auto segments = soundSegments(samplesWritten());
    ASSERT_EQ(segments.size(), 19u);
    // The first note starts wherever the device was; every later one keeps the tick grid.
    const double origin = static_cast<double>(segments[0].begin);
    for (std::size_t i = 0; i < segments.size(); ++i) {
        SCOPED_TRACE("note " + std::to_string(i));
        EXPECT_NEAR(static_cast<double>(segments[i].begin) - origin,
                    sampleOfTick(static_cast<std::int64_t>(kNoteTicks * i)), 1.0);
        EXPECT_NEAR(soundingLength(segments[i]), sampleOfTick(kSoundingTicks), 1.0);
    }
}

TEST_F(DiskDriver, RequestsWaitForRoomAndEveryNoteStillSoundsItsTicks) {
    int waits = 0;
    {
        auto sound = openSystemSound([&] { ++waits; });
        ASSERT_TRUE(sound->hasAudioDevice());
        sound->playMusic(staccatoNotes(300));  // 600 entries: the request waits for room
        waitUntilQuiet(*sound);
    }
    EXPECT_GT(waits, 0);
    // How long the gaps last depends on how fast this thread refills the queue against a
    // driver that runs flat out; the notes themselves do not.
    const auto segments = soundSegments(samplesWritten());
    ASSERT_EQ(segments.size(), 300u);
    for (std::size_t i = 0; i < segments.size(); ++i) {
        EXPECT_NEAR(soundingLength(segments[i]), sampleOfTick(kSoundingTicks), 1.0) << "note " << i;
    }
}

TEST_F(DiskDriver, SignalSafeSilenceMutesTheCallbackAtOnce) {
    {
        auto sound = openSystemSound({});
        ASSERT_TRUE(sound->hasAudioDevice());
        silenceSoundNow();
        sound->playMusic("Mb T85 ML L32 O3 CDEABCDEDEFCBAEDCEFG");
        waitUntilQuiet(*sound);
    }
    const auto samples = samplesWritten();
    EXPECT_GT(samples.size(), 80000u) << "the tune's time was written";
    EXPECT_TRUE(std::all_of(samples.begin(), samples.end(), [](auto s) { return s == 0; }));
}

TEST(NoDevice, TheClockPlayerKeepsRequestsMovingAndRunsDry) {
    ::setenv("SDL_AUDIODRIVER", "nonexistent", 1);
    int waits = 0;
    auto sound = openSystemSound([&] { ++waits; });
    EXPECT_FALSE(sound->hasAudioDevice());
    sound->playMusic("MB");
    for (int i = 0; i < 40; ++i) sound->playTone(static_cast<std::int16_t>(100 + 20 * i), 0.425f);
    EXPECT_GT(waits, 0) << "the 39th tone found the queue full";
    sound->playMusic("MF T255 L64 MS O2 gbf>gab");  // foreground: returns as its last note ends
    waitUntilQuiet(*sound);
    sound->playMusic("MB T255 L64 MS O2 gbf");
    sound->resetSound();
    EXPECT_FALSE(sound->playerRunning());
    EXPECT_EQ(sound->settings(), MusicSettings{});
}

// Last in this file: the stalled device is left open, as it would be in the program.
using StoppingDevice = DiskDriver;

TEST_F(StoppingDevice, HandsThePlayerToTheClock) {
    ::setenv("SDL_DISKAUDIODELAY", "600000", 1);  // one block, then the driver sleeps
    auto sound = openSystemSound({});
    ASSERT_TRUE(sound->hasAudioDevice());
    std::string tune = "MB T255 L64 MS O2";
    for (int i = 0; i < 20; ++i) tune += "gbf>gab<";
    sound->playMusic(tune);  // more than the queue holds: only the clock can make room
    waitUntilQuiet(*sound);
    EXPECT_FALSE(sound->hasAudioDevice());
}

}  // namespace
}  // namespace tavlik::sound
