// Per-frame cost of particles, trigger contacts and animators.
//   ninja -C .build/rel anim_physics_bench && .build/rel/bench/anim_physics_bench
#include <benchmark/benchmark.h>

#include "app/Game.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/ContentLibrary.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/ParticleSystem.h"
#include "engine/physics/PhysicsSystem.h"

namespace {

// The fixed seed gives each benchmark the same starting point from run to run.
Game NewGame() {
    GameOptions o;
    o.seed = 1;
    return Game::Headless(o);
}

// 500 live particles, moved, aged, resized and recoloured each frame (emitter step only).
void BM_Particles500(benchmark::State& state) {
    Game game = NewGame();
    SceneObject& o = game.engine().CreateObject("Sparks");
    auto& ps = o.AddComponent<ParticleSystem>();
    ps.lifetime = 1;
    ps.rate = 500;
    ps.maxParticles = 2000;
    ps.gravity = 9.8f;
    // 120 steps of 1/60 s make 2 s, twice the lifetime, so by then particles die as fast as they
    // are born: about 500 a second times 1 s is 500 live, well under the cap of 2000.
    for (int i = 0; i < 120; ++i) ps.Simulate(1.0f / 60);  // steady state
    size_t live = 0;
    for (auto _ : state) {
        ps.Simulate(1.0f / 60);
        // The live count is summed over the iterations and divided by their number at the end, so
        // the counter shows an average rather than the last frame's value.
        live += ps.particles().size();
    }
    state.counters["particles"] =
        benchmark::Counter(static_cast<double>(live) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_Particles500);

// 200 trigger pairs: 400 colliders, half boxes and half circles, in pairs spread over the world.
// `churn` moves every second pair in and out of contact each frame, so exits and enters fire.
void TriggerPairs(benchmark::State& state, bool churn) {
    // Both variants share this set-up and differ only in whether circles move before each contact
    // update. The update is called directly, which keeps the rest of the frame out of the timing.
    Game game = NewGame();
    Engine& e = game.engine();
    std::vector<SceneObject*> movers;
    for (int i = 0; i < 200; ++i) {
        // A grid of 20 columns and 10 rows, 3 units apart: pair 45 sits at x = 15, y = 6.
        const float x = static_cast<float>(i % 20) * 3, y = static_cast<float>(i / 20) * 3;
        SceneObject& a = e.CreateObject("A");
        a.transform().localPosition = {x, y, 0};
        auto& box = a.AddComponent<BoxCollider2D>();
        box.isTrigger = true;
        box.size = {1, 1};
        SceneObject& b = e.CreateObject("B");
        // The box reaches 0.5 to the right of its centre and the circle starts at 0.6 - 0.5 = 0.1,
        // so the two overlap. The next box begins at 2.5, beyond the circle's far edge at 1.1, so
        // a circle meets only its own partner.
        b.transform().localPosition = {x + 0.6f, y, 0};
        b.AddComponent<CircleCollider2D>().radius = 0.5f;
        movers.push_back(&b);
    }
    // One frame lets the contacts form before they are counted and before timing starts; the
    // reported count is this starting one, also when churning.
    game.Frame();
    const size_t contacts = e.System<PhysicsSystem>().contactCount();
    long long frame = 0;
    for (auto _ : state) {
        // Even frames lift every second circle by 1.5 and odd frames bring it back. Lifted, it
        // spans 1.0 to 2.0 above the pair's row, clear of its own box, which ends at 0.5, and of
        // the next row's, which begins at 2.5. Thus 100 pairs part or meet on each update.
        if (churn)
            for (size_t i = 0; i < movers.size(); i += 2)
                movers[i]->transform().localPosition.y += (frame % 2 ? -1.5f : 1.5f);
        e.System<PhysicsSystem>().UpdateContacts();
        ++frame;
    }
    state.counters["pairs"] = static_cast<double>(contacts);
}
void BM_TriggerPairs200Steady(benchmark::State& s) { TriggerPairs(s, false); }
void BM_TriggerPairs200Churn(benchmark::State& s) { TriggerPairs(s, true); }
BENCHMARK(BM_TriggerPairs200Steady);
BENCHMARK(BM_TriggerPairs200Churn);

// A whole headless frame holding 200 trigger pairs and a 500-particle emitter.
void BM_FrameWithPairsAndParticles(benchmark::State& state) {
    Game game = NewGame();
    Engine& e = game.engine();
    for (int i = 0; i < 200; ++i) {
        SceneObject& a = e.CreateObject("A");
        // A single row with 3 units between pairs, each circle half a unit to the right of its
        // box.
        a.transform().localPosition = {static_cast<float>(i) * 3, 0, 0};
        a.AddComponent<BoxCollider2D>().isTrigger = true;
        SceneObject& b = e.CreateObject("B");
        b.transform().localPosition = {static_cast<float>(i) * 3 + 0.5f, 0, 0};
        b.AddComponent<CircleCollider2D>();
    }
    auto& ps = e.CreateObject("Sparks").AddComponent<ParticleSystem>();
    ps.rate = 500;
    ps.lifetime = 1;
    // Runs the scene ahead before timing, so the emitter's filling up and the first contacts
    // aren't measured.
    game.Advance(2);
    for (auto _ : state) game.Frame();
}
BENCHMARK(BM_FrameWithPairsAndParticles);

// 100 animators playing the fade on stand-in objects (keyed transform and active flag).
void BM_Animators100(benchmark::State& state) {
    Game game = NewGame();
    Log::SetRecordLimit(1000);
    auto fade = ContentLibrary::Instance().Get<AnimatorController>("Fade");
    json j;
    ParseJson(R"({"states": [{"name": "Bob", "clip": {"loop": true, "length": 1, "curves": [
        {"property": "position.y", "keys": [[0, 0], [0.5, 1], [1, 0]]},
        {"property": "scale", "keys": [[0, 1], [0.5, 1.2], [1, 1]]},
        {"path": "Child", "property": "active", "keys": [[0, true], [0.5, false]]}]}}]})",
              "bench", j);
    // One controller is shared by all 100 animators, so it is parsed only once and outside the
    // timed loop.
    auto c = std::make_shared<AnimatorController>();
    AnimatorController::Read(j, "bench.json", *c);
    for (int i = 0; i < 100; ++i) {
        SceneObject& o = game.engine().CreateObject("Bobber");
        // The object stays inactive while it is put together, so the child that the clip addresses
        // by path and the controller are both in place when it is activated.
        o.SetActive(false);
        game.engine().CreateObject("Child", &o.transform());
        o.AddComponent<Animator>().controller = c;
        o.SetActive(true);
    }
    for (auto _ : state) game.Frame();
    benchmark::DoNotOptimize(fade);
}
BENCHMARK(BM_Animators100);

}  // namespace

BENCHMARK_MAIN();
