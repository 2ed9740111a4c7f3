// Per-frame costs: one frame of play on the first maze (the game logic on simulated
// services), and bringing a terminal up to date after such a frame (the bytes it sends are
// reported as a counter).
#include <benchmark/benchmark.h>

#include <string>

#include "console/presenter.h"
#include "game/frame_loop.h"
#include "game/game.h"
#include "mazes/maze_catalogue.h"
#include "sim/scripted_console.h"
#include "sim/simulated_game.h"
#include "sim/simulated_sound.h"
#include "support/random_source.h"
#include "support/time_of_day.h"

namespace {

using namespace tavlik;

class NoonTime final : public support::TimeOfDay {
public:
    float secondsSinceMidnight() override { return 43200.0f; }
};

class CountingOutput final : public console::TerminalOutput {
public:
    void write(std::string_view bytes) override { written += bytes.size(); }
    std::size_t written = 0;
};

// A game on the first maze, ready to run frames; the player walks back and forth.
struct PlayingGame {
    PlayingGame() {
        game.phase = game::Phase::StartUp;
        game::startUp(game);
        game::setUpLevel(game);
    }
    void frame(std::uint64_t n) {
        if (n % 8 == 0) console.type(n % 16 == 0 ? "4" : "6");
        game::runFrame(game);
        if (game.phase != game::Phase::Playing) {  // keep the benchmark on the same maze
            game.state.force = 3;
            game.phase = game::Phase::Playing;
        }
    }

    NoonTime timeOfDay;
    sim::SimulatedGame run{timeOfDay, mazes::MazeCatalogue(), "/D100"};
    game::Game& game = run.game;
    sim::ScriptedConsole& console = run.console;
};

void BM_FrameOfPlay(benchmark::State& state) {
    PlayingGame playing;
    std::uint64_t n = 0;
    for (auto _ : state) playing.frame(++n);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FrameOfPlay);

void BM_PresentAfterAFrame(benchmark::State& state) {
    PlayingGame playing;
    CountingOutput output;
    console::Presenter presenter(output);
    presenter.present(playing.console.screen(), {25, 80});
    const std::size_t firstPaint = output.written;
    std::uint64_t n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        playing.frame(++n);
        state.ResumeTiming();
        presenter.present(playing.console.screen(), {25, 80});
    }
    state.counters["bytes_per_frame"] =
        benchmark::Counter(static_cast<double>(output.written - firstPaint) / static_cast<double>(state.iterations()));
    state.counters["first_paint_bytes"] = static_cast<double>(firstPaint);
}
BENCHMARK(BM_PresentAfterAFrame);

}  // namespace

BENCHMARK_MAIN();
