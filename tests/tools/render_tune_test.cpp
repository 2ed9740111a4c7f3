// The tune renderer writes a playable WAV file of the tune's length, and refuses bad input.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

struct WavFile {
    std::uint32_t rate = 0;
    std::uint16_t channels = 0;
    std::uint16_t bits = 0;
    std::uint32_t samples = 0;
};

// Reads a little-endian number: the bytes 80 BB 00 00 (hex) give 0xBB80, or 48000. The cast
// through unsigned char stops a byte of 0x80 or more from being sign-extended over the higher
// bits. The caller makes sure that the bytes exist.
template <typename T>
T readAt(const std::vector<char>& bytes, std::size_t at) {
    T value{};
    for (std::size_t i = 0; i < sizeof(T); ++i)
        value |= static_cast<T>(static_cast<unsigned char>(bytes[at + i]) << (8 * i));
    return value;
}

WavFile readWav(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_GE(bytes.size(), 44u);
    // EXPECT_GE does not leave the function, so this return guards the reads below, the last of
    // which ends at byte 44.
    if (bytes.size() < 44) return {};
    EXPECT_EQ(std::string(bytes.data(), 4), "RIFF");
    EXPECT_EQ(std::string(bytes.data() + 8, 4), "WAVE");
    WavFile wav;
    wav.channels = readAt<std::uint16_t>(bytes, 22);
    wav.rate = readAt<std::uint32_t>(bytes, 24);
    wav.bits = readAt<std::uint16_t>(bytes, 34);
    // The size is in bytes; halving it counts samples only for 16-bit mono, which the test checks
    // as well.
    wav.samples = readAt<std::uint32_t>(bytes, 40) / 2;
    return wav;
}

int renderTune(const fs::path& out, const std::string& items) {
    const std::string command =
        "'" + std::string(TAVLIK_BINARY_DIR) + "/render_tune' '" + out.string() + "' " + items + " >/dev/null 2>&1";
    // The shell only runs the build's own binary with the test's arguments.
    return WEXITSTATUS(std::system(command.c_str()));  // NOLINT(cert-env33-c)
}

TEST(RenderTune, WritesTheTuneAsA48kHzMonoWavOfItsLength) {
    const fs::path out = fs::temp_directory_path() / "tavlik_render_tune_test.wav";
    ASSERT_EQ(renderTune(out, "'MB T255 L64 MS O2 gbf>gab'"), 0);
    const WavFile wav = readWav(out);
    EXPECT_EQ(wav.rate, 48000u);
    EXPECT_EQ(wav.channels, 1);
    EXPECT_EQ(wav.bits, 16);
    // Six notes of 4 + 1 player ticks; the player starts a tick after the request and stops a
    // tick after the last entry.
    const double tick = 2048.0 / 1193180.0 * 48000.0;
    // A tick is about 82.39 samples, so the length must lie between 2471 and 2637.
    EXPECT_GE(wav.samples, static_cast<std::uint32_t>(30 * tick));
    EXPECT_LE(wav.samples, static_cast<std::uint32_t>(32 * tick) + 1);
    fs::remove(out);
}

TEST(RenderTune, RejectsAnIllegalMusicString) {
    const fs::path out = fs::temp_directory_path() / "tavlik_render_tune_bad.wav";
    // Exactly 1 is expected, since a shell that cannot find the program returns 127.
    EXPECT_EQ(renderTune(out, "'O4 C-'"), 1);
}

}  // namespace
