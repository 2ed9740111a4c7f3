#pragma once
#include <cstdint>
#include <string_view>

namespace tavlik::sound {

// Every sound of the game goes through this: single tones and music strings, both turned
// into entries of one bounded note queue that a player sounds in the background.
class ToneDevice {
public:
    virtual ~ToneDevice() = default;
    // frequency in Hz; duration in PC clock ticks (about 1/18.2 s each).
    virtual void playTone(std::int16_t frequency, float duration) = 0;
    virtual void playMusic(std::string_view musicString) = 0;
    // Silence, queue emptied, player stopped, settings back to their start values.
    virtual void resetSound() = 0;
    // Silence at once and nothing queued played out; runs at every way the program ends.
    virtual void stopSound() = 0;
};

}  // namespace tavlik::sound
