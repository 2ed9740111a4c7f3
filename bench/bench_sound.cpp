// Sound costs and timing: synthesis cost per second of audio, request-to-player latency
// through the SDL callback and the clock thread, and the clock thread's drift and CPU use.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <thread>
#include <vector>

#include "sound/player_tick.h"
#include "sound/sample_clock.h"
#include "sound/square_voice.h"
#include "sound/system/clock_player.h"
#include "sound/system/live_queue.h"
#include "sound/system/sdl_output.h"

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

// Time from queueing a tone on an idle player until the player has taken it from the queue.
void measureLatency(benchmark::State& state, LiveQueue& queue) {
    for (auto _ : state) {
        const auto start = Steady::now();
        queue.enqueue({EntryKind::Sounding, 2, 440});
        queue.startPlayer();
        for (;;) {
            auto held = queue.lock();
            if (queue.queue().waiting() == 0) break;
            held.unlock();
            std::this_thread::yield();
        }
        state.SetIterationTime(std::chrono::duration<double>(Steady::now() - start).count());
        while (queue.playerRunning()) std::this_thread::sleep_for(std::chrono::microseconds(200));
        std::this_thread::sleep_for(std::chrono::milliseconds(3));  // a fresh position in the block
    }
}

// The disk driver at its own pace (one 512-sample block every 10 ms) stands in for a device.
void requestToCallback(benchmark::State& state) {
    ::setenv("SDL_AUDIODRIVER", "disk", 1);
    ::setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
    ::unsetenv("SDL_DISKAUDIODELAY");
    LiveQueue queue({});
    ClockPlayer clock(queue);
    auto output = SdlOutput::open();
    if (!output) {
        state.SkipWithError("the disk driver did not open");
        return;
    }
    output->start(queue, clock);
    while (clock.ticking()) std::this_thread::sleep_for(std::chrono::milliseconds(1));  // its first block
    measureLatency(state, queue);
}
BENCHMARK(requestToCallback)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(100);

void requestToClockThread(benchmark::State& state) {
    LiveQueue queue({});
    ClockPlayer clock(queue);
    measureLatency(state, queue);
}
BENCHMARK(requestToClockThread)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(100);

double processCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// A 10-second tune of 5-tick notes and 1-tick gaps on the clock thread, queued as the game
// would (the request waits whenever the queue is full): how far the player's end is from the
// exact tick count after it took the first entry, and the process's CPU use meanwhile.
void clockThreadDriftAndCpu(benchmark::State& state) {
    for (auto _ : state) {
        LiveQueue queue({});
        ClockPlayer clock(queue);
        constexpr std::int64_t kNotes = 1000;
        const double cpuBefore = processCpuSeconds();
        queue.enqueue({EntryKind::Sounding, 5, 440});
        queue.enqueue({EntryKind::Gap, 1, 0});
        queue.startPlayer();
        auto firstNoteWaits = [&] { return queue.lock(), queue.queue().soundingWaiting() > 0; };
        while (firstNoteWaits()) std::this_thread::yield();
        const auto start = Steady::now();
        for (std::int64_t i = 1; i < kNotes; ++i) {
            queue.enqueue({EntryKind::Sounding, 5, 440});
            queue.enqueue({EntryKind::Gap, 1, 0});
        }
        // The player stops on the tick after the last entry ends.
        const auto expected = std::chrono::nanoseconds(nanosOfTick(kNotes * 6));
        std::this_thread::sleep_until(start + expected - std::chrono::milliseconds(20));
        while (queue.playerRunning()) std::this_thread::yield();
        const auto elapsed = Steady::now() - start;
        state.counters["drift_ms"] = std::chrono::duration<double, std::milli>(elapsed - expected).count();
        state.counters["cpu_%_of_a_core"] =
            100.0 * (processCpuSeconds() - cpuBefore) / std::chrono::duration<double>(elapsed).count();
    }
}
BENCHMARK(clockThreadDriftAndCpu)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
