// SDL's drivers, for a system with no pulse server: the disk driver, in real time, writes what
// the output follows, and its samples are checked to the sample.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>

#include "audio_analysis.h"
#include "sound/square_voice.h"
#include "sound/system/audio_follower.h"
#include "sound_fixtures.h"

namespace tavlik::sound {
namespace {

using analysis::sampleOfTick;
using analysis::soundSegments;
constexpr auto kRamp = SquareVoice::kRampSamples;

std::string staccatoNotes(int count) {
    std::string tune = "MB T255 L16 MS O2";
    for (int i = 0; i < count; ++i) tune += "gbfeda"[i % 6];
    return tune;
}

// Each note: 25 sounding ticks then a 7-tick gap.
constexpr int kNoteTicks = 32;
constexpr int kSoundingTicks = 25;

// Plays `tune` and returns once its last note has been written by the output.
void playOut(SystemSound& sound, const std::string& tune) {
    sound.playMusic(tune);
    sound.playMusic("MF P64");  // returns as the rest, queued last, is next
    std::this_thread::sleep_for(AudioFollower::kLatency + AudioFollower::kSlack);
}

TEST(SdlDriver, EveryNoteSoundsItsTicksOnTheTickGridToOneSample) {
    fixtures::DiskFile disk;
    {
        auto sound = openSystemSound({});
        fixtures::requestARest(*sound);
        playOut(*sound, staccatoNotes(19));  // 38 entries: all queued before the player starts
    }
    const auto segments = soundSegments(disk.samples());
    ASSERT_EQ(segments.size(), 19u);
    const double origin = static_cast<double>(segments[0].begin);
    for (std::size_t i = 0; i < segments.size(); ++i) {
        SCOPED_TRACE("note " + std::to_string(i));
        EXPECT_NEAR(static_cast<double>(segments[i].begin) - origin,
                    sampleOfTick(static_cast<std::int64_t>(kNoteTicks * i)), 1.0);
        EXPECT_NEAR(static_cast<double>(segments[i].end - (kRamp - 1) - segments[i].begin),
                    sampleOfTick(kSoundingTicks), 1.0);
    }
}

TEST(SdlDriver, SignalSafeSilenceMutesTheOutputAtOnce) {
    fixtures::DiskFile disk;
    {
        auto sound = openSystemSound({});
        fixtures::requestARest(*sound);
        silenceSoundNow();
        playOut(*sound, "Mb T255 ML L32 O3 CDEABCDEDEFCBAEDCEFG");
    }
    const auto samples = disk.samples();
    EXPECT_GT(samples.size(), 20000u) << "the tune's time was written";
    EXPECT_TRUE(std::all_of(samples.begin(), samples.end(), [](auto s) { return s == 0; }));
}

}  // namespace
}  // namespace tavlik::sound
