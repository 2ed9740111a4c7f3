// The synthesis checked from the samples themselves: timing, pitch, alias and clicks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "audio_analysis.h"
#include "sim/rendered_sound.h"

namespace tavlik::sound {
namespace {

using analysis::sampleOfTick;
using analysis::soundSegments;
constexpr auto kRamp = SquareVoice::kRampSamples;

// The sample where a tone that stops at tick boundary b has died away: the ramp's last step.
std::size_t boundaryOfEnd(const analysis::Segment& segment) { return segment.end - (kRamp - 1); }

// Each round plays six notes, 300 in all. The closing < undoes the >, so every round starts in
// octave 2 again instead of climbing.
std::string longStaccatoTune() {
    std::string tune = "MB T255 L16 MS O2";
    for (int i = 0; i < 50; ++i) tune += "gbf>gab<";
    return tune;
}

TEST(RenderedTiming, EveryEntryLastsItsTicksToOneSampleWithNoDriftOverALongTune) {
    sim::RenderedSound sound;
    sound.playMusic(longStaccatoTune());  // 300 notes, far more than the queue holds
    sound.finish();
    const auto segments = soundSegments(sound.samples());
    ASSERT_EQ(segments.size(), 300u);
    // Each note: 25 sounding ticks then a 7-tick gap, the first from tick 1.
    for (std::size_t i = 0; i < segments.size(); ++i) {
        // Notes are 25 + 7 = 32 ticks apart, so the last one, i = 299, starts at tick 9569.
        // Positions are computed from the start of the tune, so an error adding up from note to
        // note would show there.
        const auto startTick = static_cast<std::int64_t>(1 + 32 * i);
        SCOPED_TRACE("note " + std::to_string(i));
        EXPECT_NEAR(static_cast<double>(segments[i].begin), sampleOfTick(startTick), 1.0);
        EXPECT_NEAR(static_cast<double>(boundaryOfEnd(segments[i])), sampleOfTick(startTick + 25), 1.0);
        // Checked by itself because a start and an end each one sample off in opposite directions
        // would pass the two checks above with a length wrong by two.
        EXPECT_NEAR(static_cast<double>(boundaryOfEnd(segments[i]) - segments[i].begin), sampleOfTick(25), 1.0);
    }
}

// The fade-out runs on into the gap, so six separate segments come out only if one tick is longer
// than the ramp. Each note takes 4 + 1 ticks, which puts the second at tick 6.
TEST(RenderedTiming, OneTickGapsOfTheEatBlipAreKept) {
    sim::RenderedSound sound;
    sound.playMusic("MB T255 L64 MS O2 gbf>gab");
    sound.finish();
    const auto segments = soundSegments(sound.samples());
    ASSERT_EQ(segments.size(), 6u);
    for (std::size_t i = 0; i < segments.size(); ++i) {
        EXPECT_NEAR(static_cast<double>(boundaryOfEnd(segments[i]) - segments[i].begin), sampleOfTick(4), 1.0);
        EXPECT_NEAR(static_cast<double>(segments[i].begin), sampleOfTick(static_cast<std::int64_t>(1 + 5 * i)), 1.0);
    }
}

struct PitchCase {
    const char* tune;
    int ticksPerNote;
    // One for each note; 0 marks a rest, which is not measured but still takes up ticksPerNote.
    std::vector<std::uint16_t> frequencies;
};

TEST(RenderedPitch, NotesSoundAtThePcPitchWithinHalfAPercent) {
    const std::vector<PitchCase> cases = {
        {"Mb T85 ML L32 O3 CDEABCDEDEFCBAEDCEFG", 52, {523, 587, 659, 880, 988, 523, 587, 659, 587, 659,
                                                       699, 523, 988, 880, 659, 587, 523, 659, 699, 784}},
        {"l32 t255 mb ml o4 cdefgab>cdefgab>cdefgab", 16, {1047, 1175, 1319, 1397, 1568, 1760, 1976,
                                                           2093, 2350, 2637, 2794, 3136, 3520, 3951,
                                                           4186, 4699, 5274, 5588, 6272, 7040, 7902}},
        {"MB T120 L16 ML O0 C P16 O1 A", 75, {65, 0, 220}},
    };
    for (const auto& pitchCase : cases) {
        sim::RenderedSound sound;
        sound.playMusic(pitchCase.tune);
        sound.finish();
        for (std::size_t i = 0; i < pitchCase.frequencies.size(); ++i) {
            if (pitchCase.frequencies[i] == 0) continue;
            const auto firstTick = static_cast<std::int64_t>(1 + pitchCase.ticksPerNote * i);
            // The window leaves out the fade-in and ends at the next note's boundary, so it holds
            // one pitch at full level. With 75 ticks a note, the A after the rest (i = 2) starts
            // at tick 151.
            const auto begin = static_cast<std::size_t>(std::ceil(sampleOfTick(firstTick))) + kRamp;
            const auto end = static_cast<std::size_t>(sampleOfTick(firstTick + pitchCase.ticksPerNote));
            // The note's nominal frequency will not do here: 7902 sounds at about 7954.5 Hz, 0.66
            // percent higher and outside the tolerance.
            const double expected = pcPitch(pitchCase.frequencies[i]);
            EXPECT_NEAR(analysis::pitchByZeroCrossings(sound.samples(), begin, end), expected, expected * 0.005)
                << pitchCase.tune << " note " << i;
        }
    }
}

// The divisor is cut to a whole number, not rounded: 1193182 / 7902 is 150.997 and gives 150, and
// 1193182 / 440 is 2711.8 and gives 2711.
TEST(RenderedPitch, PcQuantisationIsReproduced) {
    EXPECT_NEAR(pcPitch(7902), 1193182.0 / 150, 1e-9);
    EXPECT_NEAR(pcPitch(440), 1193182.0 / 2711, 1e-9);
}

TEST(RenderedSpectrum, AliasOfTheHighestNoteIsAtLeast30dBBelowItsFundamental) {
    sim::RenderedSound sound;
    sound.playTone(7902, 10.0f);
    sound.finish();
    constexpr std::size_t kSize = 8192;
    ASSERT_GT(sound.samples().size(), 2 * kSize);
    // Starting half a window in skips the silence before tick 1 and the fade-in; the size check
    // above keeps the window's end clear of the fade-out.
    const auto power = analysis::powerSpectrum(std::span(sound.samples()).subspan(kSize / 2, kSize));
    const double binHz = static_cast<double>(kSampleRate) / kSize;
    const double fundamental = pcPitch(7902);
    // A tone spreads over neighbouring bins, so four on either side count as part of it.
    auto near = [&](std::size_t bin, double hz) {
        return std::abs(static_cast<double>(bin) * binHz - hz) <= 4 * binHz;
    };
    double wanted = 0;
    double alias = 0;
    // The lowest bins are left out so that a constant offset does not count as alias.
    for (std::size_t bin = 4; bin < power.size(); ++bin) {
        if (near(bin, fundamental)) {
            wanted += power[bin];
        } else if (!near(bin, 3 * fundamental)) {  // the one true harmonic below 24 kHz
            alias += power[bin];
        }
    }
    // These are sums of power, hence the factor 10: -30 dB means that all the alias together is
    // under a thousandth of the fundamental.
    const double decibels = 10 * std::log10(alias / wanted);
    RecordProperty("alias_dB", std::to_string(decibels));
    EXPECT_LT(decibels, -30.0);
}

TEST(RenderedLevel, TonesRampInAndOutAndNeverClip) {
    sim::RenderedSound sound;
    sound.playMusic("MB T255 L64 MS O2 gbf>gab");
    sound.playTone(100, 2.0f);
    sound.finish();
    const auto& samples = sound.samples();
    const auto peak =
        *std::max_element(samples.begin(), samples.end(), [](auto a, auto b) { return std::abs(a) < std::abs(b); });
    EXPECT_LE(std::abs(peak), static_cast<int>(SquareVoice::kPeak) + 1);
    for (const auto& segment : soundSegments(samples)) {
        for (std::size_t i = 0; i < kRamp; ++i) {
            // Sample i from either edge may reach (i + 1) / kRamp of the peak, so the outermost is
            // one step high; the extra 1 allows for rounding to whole samples.
            const double limit = SquareVoice::kPeak * static_cast<double>(i + 1) / kRamp + 1;
            EXPECT_LE(std::abs(samples[segment.begin + i]), limit) << "start " << segment.begin;
            EXPECT_LE(std::abs(samples[segment.end - 1 - i]), limit) << "end " << segment.end;
        }
    }
}

TEST(RenderedLevel, SilenceForZeroHertzAndPitchesAboveHalfTheSampleRate) {
    // 24000 gets the divisor 49 and so a pitch near 24351 Hz, just above half the sample rate;
    // 32767 is the largest argument the type holds.
    for (int frequency : {0, 24000, 32767}) {
        sim::RenderedSound sound;
        sound.playTone(static_cast<std::int16_t>(frequency), 2.0f);
        sound.finish();
        EXPECT_TRUE(std::all_of(sound.samples().begin(), sound.samples().end(), [](auto s) { return s == 0; }))
            << frequency;
    }
}

TEST(RenderedStop, StopWithEntriesWaitingIsSilentWithinTheRamp) {
    sim::RenderedSound sound;
    sound.playMusic("Mb T85 ML L32 O3 CDEABCDEDEFCBAEDCEFG");
    sound.renderSamples(10000);
    // Without a tone sounding at this point, the silence checked below would prove nothing about
    // the stop.
    ASSERT_NE(sound.samples().back(), 0);
    sound.stopSound();
    sound.renderSamples(20000);
    const auto& samples = sound.samples();
    // 10000 is the sample at which the stop came and must match the first render above; only the
    // fade after it may still be heard.
    EXPECT_TRUE(std::all_of(samples.begin() + 10000 + kRamp, samples.end(), [](auto s) { return s == 0; }));
}

}  // namespace
}  // namespace tavlik::sound
