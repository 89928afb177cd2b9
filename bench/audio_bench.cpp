// Synthesizing every clip of the game from its recipe, and reading the recipes alone.
//   .build/rel/bench/audio_bench
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace {
namespace fs = std::filesystem;

std::vector<fs::path> Recipes() {
    std::vector<fs::path> out;
    for (const auto& e : fs::recursive_directory_iterator(fs::path(SMITHY_SOURCE_DIR) / "assets" / "audio"))
        if (e.is_regular_file() && e.path().extension() == ".json") out.push_back(e.path());
    std::sort(out.begin(), out.end());
    return out;
}

std::shared_ptr<AudioClip> Load(const fs::path& file, benchmark::State& state) {
    std::string error;
    auto clip = AudioClip::LoadRecipeFile(file, file.stem().string(), error);
    if (!clip) state.SkipWithError(error.c_str());
    return clip;
}

// Everything the game plays, made from scratch: the whole cost of its sound.
void BM_SynthesizeAllClips(benchmark::State& state) {
    const auto files = Recipes();
    double seconds = 0;
    for (auto _ : state) {
        seconds = 0;
        for (const auto& f : files) {
            auto clip = Load(f, state);
            if (!clip) return;
            benchmark::DoNotOptimize(clip->Samples().data());
            seconds += clip->length();
        }
    }
    state.counters["clips"] = static_cast<double>(files.size());
    state.counters["audio_s"] = seconds;
}
BENCHMARK(BM_SynthesizeAllClips)->Unit(benchmark::kMillisecond);

// Reading and checking every recipe without synthesizing: what start-up pays for sound.
void BM_LoadAllRecipes(benchmark::State& state) {
    const auto files = Recipes();
    for (auto _ : state)
        for (const auto& f : files) benchmark::DoNotOptimize(Load(f, state));
}
BENCHMARK(BM_LoadAllRecipes)->Unit(benchmark::kMicrosecond);

// One clip at a time, to see which recipes cost most.
void BM_SynthesizeClip(benchmark::State& state) {
    const auto files = Recipes();
    const auto& file = files.at(static_cast<size_t>(state.range(0)));
    state.SetLabel(fs::relative(file, fs::path(SMITHY_SOURCE_DIR) / "assets" / "audio").string());
    for (auto _ : state) {
        auto clip = Load(file, state);
        if (!clip) return;
        benchmark::DoNotOptimize(clip->Samples().data());
    }
}
BENCHMARK(BM_SynthesizeClip)->DenseRange(0, 9)->Unit(benchmark::kMillisecond);
}  // namespace

BENCHMARK_MAIN();
