#pragma once

namespace tavlik::sound {

// Keeps the audio libraries' own messages off the terminal: SDL's log goes nowhere, ALSA's
// error messages (underruns included) are dropped, and while it lives anything written to
// standard error is discarded, for the libraries' start-up chatter.
class QuietPlatform {
public:
    QuietPlatform();
    ~QuietPlatform();
    QuietPlatform(const QuietPlatform&) = delete;
    QuietPlatform& operator=(const QuietPlatform&) = delete;

private:
    int savedStderr_ = -1;
};

}  // namespace tavlik::sound
