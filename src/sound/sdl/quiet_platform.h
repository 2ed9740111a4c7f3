#pragma once

namespace tavlik::sound {

// Keeps the audio libraries' own messages off the terminal: SDL's log goes nowhere, ALSA's
// error messages (underruns included) are dropped, and while any QuietPlatform lives (on any
// thread) anything written to standard error is discarded, for the libraries' start-up
// chatter.
class QuietPlatform {
public:
    QuietPlatform();
    ~QuietPlatform();
    QuietPlatform(const QuietPlatform&) = delete;
    QuietPlatform& operator=(const QuietPlatform&) = delete;

    // Standard error back at once, even while a QuietPlatform lives on a thread that is stuck
    // in the audio system: for the program's own last words.
    static void giveBackStderr();
};

}  // namespace tavlik::sound
