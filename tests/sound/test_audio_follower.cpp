// The terminal's output side: a device that stops streaming in a long rest (as the pulse
// stream is corked) is told when to stream again, in time for the note after the rest.
#include "sound/system/audio_follower.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "audio_analysis.h"

namespace tavlik::sound {
namespace {

using Clock = AudioFollower::Clock;

// A device asking for 20 ms at a time, in real time, until `until` holds or `limit` passes.
template <class Until>
std::vector<std::int16_t> stream(AudioFollower& follower, Until until, std::chrono::milliseconds limit) {
    std::vector<std::int16_t> samples;
    std::vector<std::int16_t> block(960);
    for (const auto giveUp = Clock::now() + limit; Clock::now() < giveUp && !until();) {
        follower.fill(block);
        samples.insert(samples.end(), block.begin(), block.end());
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return samples;
}

TEST(AudioFollower, PausesInALongRestAndPlaysAgainInTimeForTheNoteAfterIt) {
    AudioFollower follower(Clock::now());
    const std::int64_t now = follower.ticksAt(Clock::now());
    // A note, a rest of 400 ticks (0.69 s), a note of 30 ticks at 880 Hz.
    for (const QueueEntry entry : {QueueEntry{EntryKind::Sounding, 30, 440}, QueueEntry{EntryKind::Sounding, 400, 0},
                                   QueueEntry{EntryKind::Sounding, 30, 880}}) {
        follower.events().push({now, SoundEvent::Push, entry});
    }
    follower.events().push({now, SoundEvent::Start, {}});

    const auto before = stream(
        follower, [&] { return follower.pauseUntil().has_value(); }, std::chrono::seconds(5));
    ASSERT_TRUE(follower.pauseUntil().has_value()) << "never paused in the rest";
    const Clock::time_point until = *follower.pauseUntil();
    ASSERT_NE(until, Clock::time_point::max()) << "a rest with a note after it is no silence for good";
    EXPECT_EQ(analysis::soundSegments(before).size(), 1u) << "the first note, then the rest";

    // Stopped until then, as a corked stream; then started afresh.
    std::this_thread::sleep_until(until);
    follower.restart();
    const auto after = stream(
        follower, [] { return false; }, std::chrono::milliseconds(400));
    const auto segments = analysis::soundSegments(after);
    ASSERT_EQ(segments.size(), 1u) << "the note after the rest";
    EXPECT_NEAR(static_cast<double>(segments[0].end - segments[0].begin),
                analysis::sampleOfTick(30) + SquareVoice::kRampSamples, 2.0)
        << "heard whole";
    EXPECT_EQ(follower.pauseUntil(), Clock::time_point::max()) << "silence for good after it";
}

}  // namespace
}  // namespace tavlik::sound
