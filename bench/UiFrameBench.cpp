// CPU time and draw calls per frame for UI-heavy screens: the gallery scene, and a canvas of
// 200 labels and 200 images. A frame here is the engine's frame (pointer events, hooks) plus
// building the draw list the GL renderer submits as is (one draw call per batch).
//   .build/release/bench/bench_ui --benchmark_counters_tabular=true
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include "app/Game.h"
#include "engine/core/ContentLibrary.h"
#include "engine/core/SceneObject.h"
#include "engine/render/SceneDrawer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextLabel.h"

namespace {
GameOptions Quiet() {
    GameOptions o;
    o.seed = 1;
    return o;
}

void Measure(benchmark::State& state, Game& game, const std::function<void(int)>& beforeFrame = {}) {
    TextureAtlas atlas;
    SceneDrawer drawer(atlas);
    DrawList list;
    drawer.Build(game.engine(), list);  // first frame loads and packs the pictures
    int i = 0;
    for (auto _ : state) {
        if (beforeFrame) beforeFrame(i++);
        game.Frame();
        drawer.Build(game.engine(), list);
        benchmark::DoNotOptimize(list.vertices().data());
    }
    state.counters["draw_calls"] = static_cast<double>(list.batches().size());
    state.counters["quads"] = static_cast<double>(list.quadCount());
}

void BM_GalleryFrame(benchmark::State& state) {
    Game game = Game::Headless(Quiet());
    if (!game.Load("UiGallery").empty()) {
        state.SkipWithError("UiGallery did not load");
        return;
    }
    game.Frames(2);
    Measure(state, game);
}
BENCHMARK(BM_GalleryFrame)->Unit(benchmark::kMillisecond);

struct Crowd {
    std::vector<TextLabel*> labels;
};

Crowd BuildCrowd(Game& game) {
    const auto file = std::filesystem::path(game.dataDir()) / "Empty.json";
    std::ofstream(file) << R"({"format": 1, "objects": []})";
    game.Load(file.string());
    Engine& e = game.engine();
    SceneObject& canvas = e.CreateObject("Canvas");
    canvas.AddComponent<RectTransform>();
    canvas.AddComponent<Canvas>();
    std::string error;
    auto sprite = std::static_pointer_cast<const Sprite>(ContentLibrary::Instance().Find("sprite", "ui/button", error));
    Crowd c;
    for (int i = 0; i < 200; ++i) {
        SceneObject& img = e.CreateObject("Image " + std::to_string(i), &canvas.transform());
        auto& rt = img.AddComponent<RectTransform>();
        rt.anchoredPosition = {static_cast<float>(i % 10) * 190 - 855, static_cast<float>(i / 10) * 52 - 500};
        rt.sizeDelta = {180, 48};
        img.AddComponent<Image>().sprite = sprite;
        SceneObject& label = e.CreateObject("Label " + std::to_string(i), &canvas.transform());
        auto& lrt = label.AddComponent<RectTransform>();
        lrt.anchoredPosition = rt.anchoredPosition;
        lrt.sizeDelta = rt.sizeDelta;
        auto& l = label.AddComponent<TextLabel>();
        l.fontSize = 28;
        l.SetText("Item " + std::to_string(i) + ": 120");
        c.labels.push_back(&l);
    }
    game.Frames(2);
    return c;
}

void BM_LabelsAndImagesFrame(benchmark::State& state) {
    Game game = Game::Headless(Quiet());
    BuildCrowd(game);
    Measure(state, game);
}
BENCHMARK(BM_LabelsAndImagesFrame)->Unit(benchmark::kMillisecond);

// The same with every label's text changing every frame (prices ticking): layout each frame.
void BM_LabelsAndImagesChangingText(benchmark::State& state) {
    Game game = Game::Headless(Quiet());
    Crowd c = BuildCrowd(game);
    Measure(state, game, [&](int frame) {
        for (size_t i = 0; i < c.labels.size(); ++i)
            c.labels[i]->SetText("Item " + std::to_string(i) + ": " + std::to_string(frame % 1000));
    });
}
BENCHMARK(BM_LabelsAndImagesChangingText)->Unit(benchmark::kMillisecond);
}  // namespace

BENCHMARK_MAIN();
