// The sound against a real sound server of the test's own (a private PulseAudio server with a
// null sink, recorded from its monitor): one that answers each connection late is heard from
// the moment the device takes over, with the notes in order, each once; one that comes up only
// after the first try is found by a later one.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <future>
#include <memory>
#include <vector>

#include "audio_analysis.h"
#include "delayed_proxy.h"
#include "distinct_tune.h"
#include "monitor_recording.h"
#include "private_pulse_server.h"
#include "sound_fixtures.h"

namespace tavlik::sound {
namespace {

using namespace std::chrono_literals;
using namespace distinct_tune;
using fixtures::playsOnTheDevice;
using fixtures::PrivatePulseServer;

class SoundServer : public ::testing::Test {
protected:
    void SetUp() override {
        if (auto why = PrivatePulseServer::missing()) GTEST_SKIP() << *why;
    }

    static void useServerAt(const std::string& address) {
        ::setenv("SDL_AUDIODRIVER", "pulseaudio", 1);
        ::setenv("PULSE_SERVER", address.c_str(), 1);
    }
};

struct Heard {
    int note = -1;
    double samples = 0;  // of sound
    double span = 0;     // from its first sound to its last, the silences inside included
    int pieces = 0;
};

// The tune's notes in a recording, in the order heard. An underrun of the server splits a note
// into pieces, some too short to tell their pitch: such a sliver belongs to the piece nearest
// it in time, and the pieces of one note count once, their sound added up. The silence of an
// underrun may stand in for samples the server then drops (they came after their time), so a
// note's span, not its sound, shows that it was played whole. A sliver before everything else
// is the note under way at the take-over, and stays on its own.
std::vector<Heard> notesHeard(const std::vector<std::int16_t>& samples) {
    const std::vector<analysis::Segment> segments = analysis::soundSegments(samples);
    std::vector<int> notes;
    for (const auto& segment : segments) notes.push_back(noteOf(samples, segment));
    for (std::size_t i = 1; i < segments.size(); ++i) {
        if (notes[i] >= 0) continue;
        const std::size_t before = segments[i].begin - segments[i - 1].end;
        const bool nextIsNearer =
            i + 1 < segments.size() && notes[i + 1] >= 0 && segments[i + 1].begin - segments[i].end < before;
        notes[i] = nextIsNearer ? notes[i + 1] : notes[i - 1];
    }
    std::vector<Heard> heard;
    std::size_t begun = 0;
    for (std::size_t i = 0; i < segments.size(); ++i) {
        if (heard.empty() || notes[i] != heard.back().note) {
            heard.push_back({notes[i], 0, 0, 0});
            begun = segments[i].begin;
        }
        heard.back().samples += static_cast<double>(segments[i].end - segments[i].begin);
        heard.back().span = static_cast<double>(segments[i].end - begun);
        ++heard.back().pieces;
    }
    return heard;
}

TEST_F(SoundServer, AnsweringEachConnectionLateIsHeardFromTheTakeOverOnWithTheNotesInOrder) {
    PrivatePulseServer server;
    ASSERT_TRUE(server.start());
    fixtures::MonitorRecording recording(server.address(), fixtures::scratchPath("recording"));
    ASSERT_TRUE(recording.running());
    const fixtures::DelayedProxy proxy(server.socket(), fixtures::scratchPath("proxy"), 700ms);
    useServerAt(proxy.address());
    {
        SystemSound sound({});
        sound.playMusic(distinctNotes());
        ASSERT_TRUE(playsOnTheDevice(sound));
        EXPECT_GE(proxy.connectionsSeen(), 1);
        ASSERT_TRUE(fixtures::runsDry(sound));
    }
    const std::vector<Heard> heard = notesHeard(recording.stopAfter(0.5));
    // The first stretch may be a sliver of the note under way at the take-over, too short to
    // tell its pitch.
    const std::size_t first = !heard.empty() && heard.front().note < 0 ? 1 : 0;
    std::string shown;
    for (const Heard& note : heard) shown += " " + std::to_string(note.note) + "/" + std::to_string(note.pieces);
    SCOPED_TRACE("notes heard:" + shown);
    ASSERT_GT(heard.size(), first + 1) << "heard at all";
    EXPECT_GT(heard[first].note, 0) << "the clock played the first notes while the server had not answered";
    for (std::size_t i = first; i < heard.size(); ++i) {
        SCOPED_TRACE("stretch " + std::to_string(i));
        EXPECT_EQ(heard[i].note, heard[first].note + static_cast<int>(i - first));
        // Each once: no more sound than one note (a note sounding twice would have twice as
        // much), and, after the one under way at the take-over, whole.
        constexpr double kSlack = 256;
        EXPECT_LE(heard[i].samples, analysis::sampleOfTick(kLongSounding) + kSlack);
        if (i > first) {
            EXPECT_GE(heard[i].span, analysis::sampleOfTick(kLongSounding) - kSlack);
        }
    }
    EXPECT_EQ(heard.back().note, kNotes - 1) << "heard to the end";
}

// The device is closed in silence while the server has stopped answering: that close waits on
// the server, and the program's end must not wait on it.
TEST_F(SoundServer, ThatStallsInSilenceNeverHoldsTheProgramsEnd) {
    PrivatePulseServer server;
    ASSERT_TRUE(server.start());
    useServerAt(server.address());
    auto sound = std::make_unique<SystemSound>(WaitHook{});
    // A rest long enough for a null sink's first wake-up, cut short once the device plays.
    sound->playMusic("MB T32 P1");
    ASSERT_TRUE(playsOnTheDevice(*sound));
    sound->stopSound();
    server.stall();
    ASSERT_TRUE(fixtures::eventually([&] { return sound->output() == SystemSound::Output::Idle; }));
    std::this_thread::sleep_for(300ms);  // the close is under way, waiting on the server
    auto ended = std::async(std::launch::async, [&] { sound.reset(); });
    EXPECT_EQ(ended.wait_for(5s), std::future_status::ready) << "the end waits on the stalled server";
    server.goOn();
}

TEST_F(SoundServer, ThatComesUpAfterTheFirstTryIsFoundByALaterOne) {
    PrivatePulseServer server;
    useServerAt(server.address());
    SystemSound sound({});
    sound.playMusic(distinctNotes());
    // Nothing listens yet: the first try fails at once, and the next one comes later.
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(sound.output(), SystemSound::Output::Opening);
    ASSERT_TRUE(server.start());
    EXPECT_TRUE(playsOnTheDevice(sound));
}

}  // namespace
}  // namespace tavlik::sound
