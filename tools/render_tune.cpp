// render_tune: renders music strings and tones to a WAV file (48000 Hz, mono, 16-bit)
// through the game's own music reader, note queue, player and synthesis.
//
//   render_tune OUT.wav ITEM...
//
// Each ITEM is a music string, e.g. "MB T255 L64 MS O2 gbf>gab", or a tone written
// FREQUENCY:DURATION (Hz, then PC clock ticks of about 1/18.2 s), e.g. 300:1. Items are
// played in order with the settings carried from one to the next, as in the game; the
// settings start at T120 L4 O4, normal articulation, foreground.
//
//   render_tune eat.wav "MB T255 L64 MS O2 gbf>gab"
//   render_tune sweep.wav MB 100:0.5 200:0.5 300:0.5
//
// An item the game's player would refuse ends the program with its message and status 1.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>

#include "sim/rendered_sound.h"
#include "sound/sample_clock.h"
#include "support/fatal_error.h"
#include "support/numeric.h"

namespace {

using tavlik::sim::RenderedSound;

void putLittleEndian(std::ostream& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.put(static_cast<char>((value >> (8 * i)) & 0xFF));
}

bool writeWav(const std::string& path, const std::vector<std::int16_t>& samples) {
    std::ofstream out(path, std::ios::binary);
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    constexpr std::uint32_t rate = tavlik::sound::kSampleRate;
    out.write("RIFF", 4);
    putLittleEndian(out, 36 + dataBytes, 4);
    out.write("WAVEfmt ", 8);
    putLittleEndian(out, 16, 4);  // format chunk size
    putLittleEndian(out, 1, 2);   // PCM
    putLittleEndian(out, 1, 2);   // mono
    putLittleEndian(out, rate, 4);
    putLittleEndian(out, rate * 2, 4);  // bytes per second
    putLittleEndian(out, 2, 2);         // bytes per frame
    putLittleEndian(out, 16, 2);        // bits per sample
    out.write("data", 4);
    putLittleEndian(out, dataBytes, 4);
    for (const std::int16_t sample : samples) putLittleEndian(out, static_cast<std::uint16_t>(sample), 2);
    return static_cast<bool>(out);
}

// The whole of `text` as a number, if it is one.
std::optional<double> numberIn(const std::string& text) {
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    if (text.empty() || end != text.c_str() + text.size()) return std::nullopt;
    return value;
}

// "FREQUENCY:DURATION" is a tone; anything else a music string.
void play(RenderedSound& sound, const std::string& item) {
    const auto colon = item.find(':');
    const auto frequency = colon == std::string::npos ? std::nullopt : numberIn(item.substr(0, colon));
    const auto duration = colon == std::string::npos ? std::nullopt : numberIn(item.substr(colon + 1));
    if (!frequency || !duration) {
        sound.playMusic(item);
        return;
    }
    sound.playTone(tavlik::support::toInt16(*frequency, "in a tone's frequency"), static_cast<float>(*duration));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "usage: render_tune OUT.wav ITEM...   (ITEM: a music string, or FREQUENCY:DURATION)\n";
        return 2;
    }
    RenderedSound sound;
    try {
        for (int i = 2; i < argc; ++i) play(sound, argv[i]);
    } catch (const tavlik::support::FatalError& error) {
        std::cerr << "render_tune: " << error.what() << "\n";
        return 1;
    }
    sound.finish();
    if (!writeWav(argv[1], sound.samples())) {
        std::cerr << "render_tune: cannot write " << argv[1] << "\n";
        return 1;
    }
    std::cout << sound.samples().size() << " samples, "
              << static_cast<double>(sound.samples().size()) / tavlik::sound::kSampleRate << " s\n";
    return 0;
}
