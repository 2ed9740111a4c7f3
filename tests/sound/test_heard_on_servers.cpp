// The real game against private sound servers of both kinds (PulseAudio as a desktop has it,
// with shared memory, and PipeWire's pulse server), with what the null sink plays recorded
// from its monitor: the intro from its first note to its last, every dot eaten as one blip, the
// sound back after the server stalls or dies, and an end that never waits for a stalled
// server. No figure of speed is asserted here (bench/measure measures the latency).
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <iostream>
#include <string>

#include "audio_analysis.h"
#include "e2e/first_maze.h"
#include "e2e/pty_harness.h"
#include "monitor_recording.h"
#include "private_sound_server.h"
#include "sim/fixed_time_of_day.h"
#include "sim/simulated_game.h"

namespace tavlik::sound {
namespace {

using namespace std::chrono_literals;
using fixtures::ServerKind;

const std::vector<std::string> kArguments = {"--arrows", "/D50"};
constexpr const char* kUp = "\x1b[A";
constexpr const char* kDown = "\x1b[B";
constexpr const char* kRight = "\x1b[C";

// The last note of the blip a dot makes ("MB T255 L64 MS O2 gbf>gab"): B of octave 3, 4 ticks.
bool isBlipsLastNote(const std::vector<std::int16_t>& samples, const analysis::Segment& segment) {
    const std::size_t length = segment.end - segment.begin;
    if (length > std::size_t{20} * 48) return false;  // at most 20 ms
    const double pitch =
        analysis::pitchByZeroCrossings(samples, segment.begin, segment.end - SquareVoice::kRampSamples);
    return std::abs(std::log(pitch / pcPitch(noteFrequency(3, 11)))) < 0.03;
}

int blipsIn(const std::vector<std::int16_t>& samples) {
    int blips = 0;
    for (const auto& segment : analysis::soundSegments(samples)) blips += isBlipsLastNote(samples, segment);
    return blips;
}

// The length of the game's first sound, in samples, from the entries the game queues on
// simulated time: the intro, and the first note of the centre dot's blip that follows it without
// a break, up to the first gap.
double firstSoundAsQueued() {
    sim::FixedTimeOfDay noon(12 * 3600);
    sim::SimulatedGame game(noon, {}, "--arrows /D50");
    game.console.typeAt(40, "\x1b");
    game::runGame(game.services);
    std::int64_t ticks = 0;
    for (const QueueEntry& entry : game.sound.log()) {
        if (entry.kind == EntryKind::Gap) break;
        ticks += entry.ticks;
    }
    return analysis::sampleOfTick(ticks);
}

std::string screenText(const e2e::PtySession& session) {
    std::string text;
    for (int row = 0; row < session.rows(); ++row) text += session.rowText(row) + "\n";
    return text;
}

int shownScore(const e2e::PtySession& session) {
    const std::string text = e2e::shownScore(e2e::GameScreen(session));
    const auto digit = text.find_first_not_of(' ');
    if (digit == std::string::npos || text.find_first_not_of("0123456789", digit) != std::string::npos) return -1;
    return std::stoi(text.substr(digit));
}

class HeardOnServer : public ::testing::TestWithParam<ServerKind> {
protected:
    void SetUp() override {
        if (const auto why = fixtures::PrivateSoundServer::missing(GetParam())) GTEST_SKIP() << *why;
        ASSERT_TRUE(server_.start()) << "the private server did not come up";
        ::setenv("PULSE_SERVER", server_.address().c_str(), 1);
        ::unsetenv("SDL_AUDIODRIVER");
    }

    std::unique_ptr<fixtures::MonitorRecording> record(const std::string& name) {
        auto recording =
            std::make_unique<fixtures::MonitorRecording>(server_.address(), fixtures::scratchPath("monitor-" + name));
        EXPECT_TRUE(recording->running()) << "parec records nothing";
        return recording;
    }

    std::unique_ptr<e2e::PtySession> launch() {
        return std::make_unique<e2e::PtySession>(e2e::Launch(TAVLIK_BINARY, kArguments));
    }

    // Steers until the Score shows `score`; false with the screen when it does not.
    static ::testing::AssertionResult steer(e2e::PtySession& game, const char* key, int score) {
        game.type(key);
        if (game.waitUntil([&] { return shownScore(game) == score; })) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "the Score never showed " << score << "\n" << game.screenDump();
    }

    // P holds the game (no chaser moves) under a notice until P again.
    static ::testing::AssertionResult pause(e2e::PtySession& game, bool held) {
        const std::string notice = "Paused - P to go on, Esc to end";
        game.type("p");
        if (game.waitUntil([&] { return e2e::GameScreen(game).showsText(19, 6, notice) == held; })) {
            return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure() << (held ? "not paused\n" : "still paused\n") << game.screenDump();
    }

    static ::testing::AssertionResult endsWithTheHallOfFameLine(e2e::PtySession& game) {
        game.type("\x1b");
        if (!game.waitForExit(10s)) return ::testing::AssertionFailure() << "still running\n" << game.screenDump();
        const std::string shown = screenText(game);
        if (shown.find("Tavlik: ") != std::string::npos && shown.find(" points, ") != std::string::npos) {
            return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure() << "no hall-of-fame line\n" << shown;
    }

    fixtures::PrivateSoundServer server_{GetParam()};
};

TEST_P(HeardOnServer, TheIntroWholeAndEveryDotEatenAsOneBlip) {
    auto recording = record("play");
    auto game = launch();
    ASSERT_TRUE(game->waitUntil([&] { return shownScore(*game) == 3; })) << game->screenDump();
    // Up to the wall: two more dots, 3 points each (the centre's was the first). One short leg,
    // then the game is held, so that no chaser catches the player on a slow machine.
    ASSERT_TRUE(steer(*game, kUp, 9));
    ASSERT_TRUE(pause(*game, true));
    std::this_thread::sleep_for(1500ms);  // the last blip's sound reaches the sink
    EXPECT_TRUE(endsWithTheHallOfFameLine(*game));
    const std::vector<std::int16_t> samples = recording->stopAfter(0.2);

    const auto segments = analysis::soundSegments(samples);
    ASSERT_FALSE(segments.empty()) << "nothing was heard";
    // The intro, from its first sample to its last: one stretch of sound as long as its entries.
    // A machine loaded past keeping up with the stream's buffer leaves the server a few
    // milliseconds without samples now and then: the sound is not cut, it goes on later by as
    // much (shown, not asserted: it is a figure of speed).
    const double expected = firstSoundAsQueued();
    const std::size_t start = segments.front().begin;
    double end = 0;
    double gaps = 0;
    int pieces = 0;
    for (std::size_t i = 0; i < segments.size(); ++i) {
        const double gap = i == 0 ? 0 : static_cast<double>(segments[i].begin - segments[i - 1].end);
        if (static_cast<double>(segments[i].begin - start) - gaps - gap >= expected) break;
        gaps += gap;
        end = static_cast<double>(segments[i].end - start);
        ++pieces;
    }
    // Where the server went without, the wave is cut off mid-cycle: a millisecond either way at
    // each cut is the wave's own crossing of zero, not a note's time.
    EXPECT_NEAR(end - gaps, expected, analysis::sampleOfTick(2) + 48.0 * (pieces - 1))
        << "the intro's first sound, in samples";
    if (gaps > 0) std::cout << "the server went without samples inside the intro for " << gaps / 48 << " ms\n";
    EXPECT_EQ(blipsIn(samples), 9 / 3) << "one blip for each dot eaten";
}

TEST_P(HeardOnServer, IsHeardAgainAfterStallsAndARestartAndNeverHoldsTheEnd) {
    auto recording = record("before");
    auto game = launch();
    ASSERT_TRUE(game->waitUntil([&] { return shownScore(*game) == 3; })) << game->screenDump();
    // The game is paused meanwhile (P), so that no chaser moves while the test waits. A server
    // that comes back skips what it held when it stopped (it is late for it), so each stall
    // waits until what was played before it has been heard (the intro's end, the last blip).
    const auto stallFor = [&](std::chrono::seconds length) {
        ASSERT_TRUE(pause(*game, true));
        std::this_thread::sleep_for(1500ms);
        server_.stall();
        game->waitUntil([] { return false; }, length);  // the screen keeps being read
        server_.goOn();
        // Back within a second of the server's return.
        std::this_thread::sleep_for(1s);
        ASSERT_TRUE(pause(*game, false));
    };
    stallFor(2s);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(steer(*game, kUp, 9));
    stallFor(10s);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(steer(*game, kDown, 15));
    ASSERT_TRUE(pause(*game, true));
    std::this_thread::sleep_for(1500ms);
    const std::vector<std::int16_t> before = recording->stopAfter(0.2);
    recording.reset();

    server_.kill();
    ASSERT_TRUE(server_.start()) << "the private server did not come up again";
    auto after = record("after");
    std::this_thread::sleep_for(1s);
    ASSERT_TRUE(pause(*game, false));
    ASSERT_TRUE(steer(*game, kRight, 27));
    ASSERT_TRUE(pause(*game, true));
    std::this_thread::sleep_for(1500ms);

    EXPECT_EQ(blipsIn(before), 15 / 3) << "the dots eaten after each stall were heard";
    EXPECT_EQ(blipsIn(after->stopAfter(0.2)), (27 - 15) / 3) << "the dots eaten after the restart were heard";

    // Escape while the server is stalled (and the game paused): the game ends, and says where
    // its record went, with the server still stopped.
    server_.stall();
    const auto escape = std::chrono::steady_clock::now();
    EXPECT_TRUE(endsWithTheHallOfFameLine(*game));
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - escape);
    RecordProperty("escape_to_exit_ms", static_cast<int>(took.count()));
    std::cout << "Escape to exit with the server stalled: " << took.count() << " ms\n";
    server_.goOn();
}

INSTANTIATE_TEST_SUITE_P(Servers, HeardOnServer, ::testing::Values(ServerKind::PulseAudio, ServerKind::PipeWire),
                         [](const auto& kind) {
                             return kind.param == ServerKind::PulseAudio ? std::string("PulseAudio")
                                                                         : std::string("PipeWire");
                         });

}  // namespace
}  // namespace tavlik::sound
