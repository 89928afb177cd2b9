// The same screens through the real GL ES 2 renderer in an SDL window (the offscreen driver
// unless SDL_VIDEODRIVER says otherwise): CPU time per presented frame on the main thread and
// the draw calls actually issued. With Mesa's software rasterizer the GPU work runs on other
// threads, so real time is reported too.
//   .build/release/bench/bench_gl --benchmark_counters_tabular=true
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "app/Game.h"
#include "engine/platform/sdl/SdlPlatform.h"

namespace {
GameOptions Quiet() {
    GameOptions o;
    o.seed = 1;
    return o;
}

void BM_GlGalleryFrame(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    Game game = Game::Headless(Quiet());
    if (!game.Load("UiGallery").empty()) {
        state.SkipWithError("UiGallery did not load");
        return;
    }
    SdlPlatform window;
    PlatformOptions o;
    o.vsync = false;
    if (auto why = window.Open(o); !why.empty()) {
        state.SkipWithError(why.c_str());
        return;
    }
    game.Frames(2);
    window.Present();  // uploads the atlas once
    std::vector<InputEvent> events;
    for (auto _ : state) {
        events.clear();
        window.Poll(events);
        game.Frame();
        window.Present();
    }
    state.counters["draw_calls"] = window.drawCalls();
    window.Close();
}
BENCHMARK(BM_GlGalleryFrame)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
}  // namespace

BENCHMARK_MAIN();
