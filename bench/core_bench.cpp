// The engine core's costs: a frame with many frame hooks, loading a scene file, waiting routines.
//   .build/release/bench/core_bench
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include "app/Game.h"
#include "app/Runner.h"
#include "engine/core/ClassRegistry.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/Time.h"

namespace {
// A component whose frame hook does next to no work, so that the time measured is mostly the
// engine's cost of calling it. Binding `speed` lets the scene file set it, here to 45 in place of
// the default 90.
class Spinner : public Component {
public:
    float angle = 0;
    float speed = 90;
    void OnFrame() override { angle += speed * Time::deltaTime(); }
    static void Bind(ClassBinder<Spinner>& b) { b.Field("speed", &Spinner::speed); }
};

// Writes a scene of `objects` spinners with ids from 1 up, in groups of one root and up to nine
// children.
std::string SceneText(int objects) {
    std::string s = R"({"format": 1, "objects": [)";
    for (int i = 1; i <= objects; ++i) {
        s += (i > 1 ? "," : "");
        s += R"({"id": )" + std::to_string(i) + R"(, "name": "Object )" + std::to_string(i) +
             R"(", "position": [1, 2, 0])";
        // Ids 1, 11, 21 and so on are roots. The integer division finds the root of the others:
        // for 20, 19 / 10 * 10 + 1 = 11. A parent therefore comes earlier in the file than its
        // children.
        if (i % 10 != 1) s += R"(, "parent": )" + std::to_string((i - 1) / 10 * 10 + 1);  // groups of ten
        s += R"(, "components": [{"type": "Spinner", "fields": {"speed": 45}}]})";
    }
    return s + "]}";
}

// A temporary asset folder holding one generated scene and the list that gives it the name "Many".
// Declare it before the Game that reads from it, so that it is destroyed after the game.
struct Assets {
    std::filesystem::path root = MakeTemporaryFolder();
    explicit Assets(int objects) {
        std::filesystem::create_directories(root / "scenes");
        // The unnamed stream closes at the end of the statement, so the text is on disk before
        // anything loads it.
        std::ofstream(root / "scenes/Many.json") << SceneText(objects);
        std::ofstream(root / "scenes/scenes.json") << R"({"scenes": [{"file": "Many.json", "names": ["Many"]}]})";
    }
    ~Assets() { std::filesystem::remove_all(root); }
};

// Has to run before a scene is loaded, since the file names its component type by this string.
void Register() { ClassRegistry::Instance().Register<Spinner>("Spinner"); }

void BM_FrameWith1000FrameHooks(benchmark::State& state) {
    Register();
    Assets assets(1000);
    Game g = Game::Headless({.assets = assets.root.string()});
    if (!g.Load("Many").empty()) state.SkipWithError("load failed");
    // Keeps any work done only on the first frame out of the timing.
    g.Frame();
    for (auto _ : state) g.Frame();
}
BENCHMARK(BM_FrameWith1000FrameHooks)->Unit(benchmark::kMicrosecond);

void BM_Load500ObjectSceneFile(benchmark::State& state) {
    Register();
    Assets assets(500);
    for (auto _ : state) {
        // The scene is local to the iteration, so destroying its objects is timed along with
        // loading them.
        Scene scene;
        std::vector<SceneObject*> made;
        auto err = SceneLoader::Load(assets.root / "scenes/Many.json", scene, made);
        if (!err.empty()) state.SkipWithError(err.c_str());
        benchmark::DoNotOptimize(made.size());
    }
}
BENCHMARK(BM_Load500ObjectSceneFile)->Unit(benchmark::kMillisecond);

// Never finishes: it counts each time it runs and then waits for the next frame. `n` must stay
// valid for as long as the routine can be resumed.
Routine Wait(int* n) {
    while (true) {
        ++*n;
        co_await NextFrame{};
    }
}

void BM_Resume10000Routines(benchmark::State& state) {
    Register();
    Assets assets(1);
    Game g = Game::Headless({.assets = assets.root.string()});
    if (!g.Load("Many").empty()) state.SkipWithError("load failed");
    Component* owner = g.engine().FindObjectOfType<Spinner>();
    int n = 0;
    for (int i = 0; i < 10000; ++i) owner->StartRoutine(Wait(&n));
    for (auto _ : state) g.Frame();
    // All routines add to one counter, so this is a total over the whole run, not a figure per
    // frame.
    state.counters["resumed"] = n;
}
BENCHMARK(BM_Resume10000Routines)->Unit(benchmark::kMicrosecond);
}  // namespace

BENCHMARK_MAIN();
