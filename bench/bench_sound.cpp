// Sound costs and timing: synthesis cost per second of audio, offline and as an output follows
// the game's events, and the game player's drift and CPU use on the steady clock.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <vector>

#include "live/event_renderer.h"
#include "sound/player_tick.h"
#include "sound/sample_clock.h"
#include "sound/square_voice.h"
#include "sound/system/system_sound.h"

namespace {

using namespace tavlik::sound;
using Steady = std::chrono::steady_clock;

constexpr std::uint16_t kTuneFrequencies[] = {523, 587, 659, 880, 988, 1047, 2093, 4186, 7902};

void keepFull(NoteQueue& queue, std::size_t& next) {
    while (!queue.full()) {
        queue.tryPush({EntryKind::Sounding, 52, kTuneFrequencies[next++ % std::size(kTuneFrequencies)]});
    }
    queue.start();
}

// One second of audio per iteration: player ticks, schedule and PolyBLEP square.
void renderOneSecond(benchmark::State& state) {
    NoteQueue queue;
    SampleClock clock;
    SquareVoice voice;
    std::vector<std::int16_t> block(kBlockSamples);
    std::size_t next = 0;
    for (auto _ : state) {
        for (int done = 0; done < kSampleRate; done += kBlockSamples) {
            keepFull(queue, next);
            voice.render(clock.step(queue, kBlockSamples), block);
            benchmark::DoNotOptimize(block.data());
        }
    }
    // Samples per second over 48000 is how many times faster than real time it renders.
    state.SetItemsProcessed(state.iterations() * kSampleRate);
}
BENCHMARK(renderOneSecond)->Unit(benchmark::kMicrosecond);

// One second of audio per iteration as an output renders it: the events the game's player
// stamps, through the ring, into the output's copy of the queue and the same synthesis.
void followOneSecond(benchmark::State& state) {
    tavlik::live::EventRing ring;
    tavlik::live::EventRenderer renderer(ring);
    std::vector<std::int16_t> block(kBlockSamples);
    std::int64_t tick = 0;
    std::size_t next = 0;
    for (auto _ : state) {
        for (int done = 0; done < kSampleRate; done += kBlockSamples) {
            // A 52-tick note for every 52 ticks rendered, stamped where the renderer stands.
            while (tick <= renderer.tick()) {
                ring.push({tick, SoundEvent::Push, {EntryKind::Sounding, 52, kTuneFrequencies[next++ % 9]}});
                ring.push({tick, SoundEvent::Start, {}});
                tick += 52;
            }
            renderer.render(block);
            benchmark::DoNotOptimize(block.data());
        }
    }
    state.SetItemsProcessed(state.iterations() * kSampleRate);
}
BENCHMARK(followOneSecond)->Unit(benchmark::kMicrosecond);

double processCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// A 10-second tune of 5-tick notes and 1-tick gaps on the game's player with no output (no
// server, no SDL driver), queued as the game would (the request waits whenever the queue is
// full): how far the request that queues the last entry and then waits for the foreground is
// from the exact tick count, and the process's CPU use meanwhile.
void playerDriftAndCpu(benchmark::State& state) {
    ::setenv("PULSE_SERVER", "unix:/nonexistent/tavlik-no-server", 1);
    ::setenv("SDL_AUDIODRIVER", "nonexistent", 1);
    for (auto _ : state) {
        auto sound = openSystemSound({});
        constexpr int kNotes = 1000;
        const double cpuBefore = processCpuSeconds();
        const auto start = Steady::now();
        // "MB T255 L64 MS" notes: 4 sounding ticks and 1 gap tick each.
        sound->playMusic("MB T255 L64 MS");
        for (int i = 0; i < kNotes / 10; ++i) sound->playMusic("CDEFGABCDE");
        sound->playMusic("MF P64");  // returns when the rest, queued last, is next
        const auto elapsed = Steady::now() - start;
        const auto expected = std::chrono::nanoseconds(nanosOfTick(kNotes * 5 - 1));
        state.counters["drift_ms"] = std::chrono::duration<double, std::milli>(elapsed - expected).count();
        state.counters["cpu_%_of_a_core"] =
            100.0 * (processCpuSeconds() - cpuBefore) / std::chrono::duration<double>(elapsed).count();
    }
}
BENCHMARK(playerDriftAndCpu)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
