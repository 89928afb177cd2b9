// The game's own work per frame in the forging scene, without drawing: input, hooks, routines,
// animators and the draw list. Goal: under 0.03 ms a frame.
#include <benchmark/benchmark.h>

#include "app/Game.h"
#include "engine/core/Log.h"

static void ForgingSceneFrame(benchmark::State& state) {
    Log::SetRecordLimit(1024);
    GameOptions options;
    options.seed = 1;
    Game game = Game::Headless(options);
    if (auto err = game.Load("ForgingScene"); !err.empty()) {
        state.SkipWithError(err.c_str());
        return;
    }
    game.Frames(2);
    long long frames = 0;
    for (auto _ : state) {
        // A strike every 0.7 s keeps the routines, the labels and the hammer busy as in play.
        if (frames % 42 == 0) game.PressKey(Key::Space);
        game.Frame();
        ++frames;
        if (frames % 600 == 0) {
            state.PauseTiming();
            game.Load("ForgingScene");
            game.Frames(2);
            state.ResumeTiming();
        }
    }
}
BENCHMARK(ForgingSceneFrame);

BENCHMARK_MAIN();
