#pragma once
// A tune whose notes all differ, so that a recording shows which note each stretch of sound
// is, and so whether the notes came in order, each once.
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "audio_analysis.h"
#include "sound/square_voice.h"
#include "sound/tone_requests.h"

namespace tavlik::sound::distinct_tune {

// The notes N37..N55 (C of octave 3 up to F sharp of octave 4), all different, each 112
// sounding ticks and a 37-tick gap at tempo 120: 38 entries, about 4.9 s on the clock.
constexpr int kFirstNote = 37;
constexpr int kNotes = 19;
constexpr int kLongSounding = 112;
constexpr int kLongNote = 149;

inline std::string distinctNotes() {
    std::string tune = "MB T120 L8 MS";
    for (int n = kFirstNote; n < kFirstNote + kNotes; ++n) tune += "N" + std::to_string(n);
    return tune;
}

// Which of the tune's notes a stretch of sound is: the nearest pitch; -1 for none.
inline int noteOf(const std::vector<std::int16_t>& samples, const analysis::Segment& segment) {
    const double pitch =
        analysis::pitchByZeroCrossings(samples, segment.begin, segment.end - SquareVoice::kRampSamples);
    int best = -1;
    double bestRatio = 0;
    for (int i = 0; i < kNotes; ++i) {
        const int n = kFirstNote + i - 1;
        const double ratio = std::abs(std::log(pitch / pcPitch(noteFrequency(n / 12, n % 12))));
        if (best < 0 || ratio < bestRatio) {
            best = i;
            bestRatio = ratio;
        }
    }
    return bestRatio < 0.02 ? best : -1;
}

}  // namespace tavlik::sound::distinct_tune
