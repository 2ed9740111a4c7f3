#pragma once

namespace tavlik::sound {

// Keeps the audio libraries' own messages off the terminal: SDL's log goes nowhere, ALSA's
// error messages (underruns included) are dropped, and while any StderrMuffle lives (on any
// thread) anything written to standard error is discarded, for the libraries' start-up
// chatter.
class StderrMuffle {
public:
    StderrMuffle();
    ~StderrMuffle();
    StderrMuffle(const StderrMuffle&) = delete;
    StderrMuffle& operator=(const StderrMuffle&) = delete;

    // Standard error back at once, even while a StderrMuffle lives on a thread that is stuck
    // in the audio system: for the program's own last words.
    static void giveBackStderr();
};

}  // namespace tavlik::sound
