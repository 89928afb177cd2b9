// The particle emitter: emission by rate and burst, life, size and colour over life, play/stop.
#include <gtest/gtest.h>

#include "tests/engine/harness/EngineHarness.h"
#include "engine/core/Engine.h"
#include "engine/core/BoundCall.h"
#include "engine/core/JsonFile.h"
#include "engine/physics/ParticleSystem.h"

namespace {

// Drives the particle component inside a headless engine with a fixed seed and reads the results
// through particles() and isPlaying(). The table test covers timed emission as a balance of rate,
// lifetime, duration and Stop. The remaining tests use Emit or repeated Play calls to look at
// motion, fading, the particle cap, the spread and access by name. Where a setting must be in
// place when the object wakes, the object is deactivated first, configured, then activated.
EngineHarness NewGame() {
    HarnessOptions o;
    o.seed = 1;
    return EngineHarness::Headless(o);
}

struct EmitCase {
    const char* name;
    float rate;
    bool loop;
    float duration;
    bool stopAt1s;
    double seconds;
    size_t alive;  // lifetime is 0.5 s
    bool playing;
};

class ParticleEmission : public ::testing::TestWithParam<EmitCase> {};

// The expected count is rate times the part of the last 0.5 s in which emission ran. At 60 a
// second, "steady" holds 60 * 0.5 = 30, and "start" has had only 0.25 s, so 15. "stopped" ends
// emission at 1 s and looks at 1.25 s: only particles born after 0.75 s survive, again 15.
TEST_P(ParticleEmission, KeepsTheRightNumberAlive) {
    const auto& p = GetParam();
    EngineHarness game = NewGame();
    SceneObject& o = game.engine().CreateObject("Sparks");
    o.SetActive(false);
    auto& ps = o.AddComponent<ParticleSystem>();
    ps.rate = p.rate;
    ps.loop = p.loop;
    ps.duration = p.duration;
    ps.lifetime = 0.5f;
    o.SetActive(true);
    // Cases that stop need seconds of at least 1, since the first second is spent before Stop and
    // only the remainder is advanced after it.
    if (p.stopAt1s) {
        game.Advance(1);
        ps.Stop();
        game.Advance(p.seconds - 1);
    } else {
        game.Advance(p.seconds);
    }
    EXPECT_EQ(ps.particles().size(), p.alive);
    EXPECT_EQ(ps.isPlaying(), p.playing);
}

// With loop off, playing ends by itself after duration: "once_over" matches "stopped" without any
// Stop call. "none" shows that a zero rate still counts as playing.
INSTANTIATE_TEST_SUITE_P(Table, ParticleEmission,
                         ::testing::Values(EmitCase{"steady", 60, true, 1, false, 2, 30, true},
                                           EmitCase{"start", 60, true, 1, false, 0.25, 15, true},
                                           EmitCase{"stopped", 60, true, 1, true, 1.25, 15, false},
                                           EmitCase{"stopped_long", 60, true, 1, true, 2, 0, false},
                                           EmitCase{"once_within", 60, false, 1, false, 0.9, 30, true},
                                           EmitCase{"once_over", 60, false, 1, false, 1.25, 15, false},
                                           EmitCase{"none", 0, true, 1, false, 1, 0, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ParticleSystem, BurstsMoveFadeAndShrinkOverTheirLife) {
    EngineHarness game = NewGame();
    SceneObject& o = game.engine().CreateObject("Flash");
    o.transform().localPosition = {1, 2, 0};
    o.SetActive(false);
    auto& ps = o.AddComponent<ParticleSystem>();
    ps.playOnAwake = false;
    ps.lifetime = 1;
    ps.startSpeed = 2;
    ps.spread = 0;
    ps.direction = 0;  // to the right
    ps.startSize = 1;
    ps.endSize = 0;
    ps.startColor = {1, 0, 0, 1};
    ps.endColor = {1, 1, 0, 0};
    ps.maxParticles = 8;
    o.SetActive(true);
    EXPECT_FALSE(ps.isPlaying());
    ps.Emit(10);
    ASSERT_EQ(ps.particles().size(), 8u);  // capped
    game.Advance(0.5);
    EXPECT_EQ(ps.particles().size(), 8u);
    for (const Particle& p : ps.particles()) {
        // Half the 1 s life has passed: x goes from 1 to 1 + 2 * 0.5 = 2 while y stays at 2. Size,
        // green and alpha are each halfway between their start and end values.
        EXPECT_NEAR(p.position.x, 2, 1e-3);
        EXPECT_NEAR(p.position.y, 2, 1e-3);
        EXPECT_NEAR(p.size, 0.5f, 1e-3);
        EXPECT_NEAR(p.color.g, 0.5f, 1e-3);
        EXPECT_NEAR(p.color.a, 0.5f, 1e-3);
    }
    // This brings the age to 1.1 s, past the 1 s lifetime, so every particle must be gone.
    game.Advance(0.6);
    EXPECT_TRUE(ps.particles().empty());
}

TEST(ParticleSystem, PlayingEveryFrameKeepsASlowRateGoing) {
    EngineHarness game = NewGame();
    SceneObject& o = game.engine().CreateObject("Sparks");
    auto& ps = o.AddComponent<ParticleSystem>();
    ps.rate = 20;  // a third of a particle a frame
    // Far longer than the one second simulated, so no particle dies and the final count equals the
    // number emitted.
    ps.lifetime = 5;
    for (int i = 0; i < 60; ++i) {
        // Play on a system already playing must keep the fraction of a particle saved up so far.
        // If it started over each frame, a third would never grow to a whole one and nothing would
        // appear; kept, 60 frames give 20.
        ps.Play();  // as a component does while the blade is in the zone
        game.Frame();
    }
    EXPECT_EQ(ps.particles().size(), 20u);
}

TEST(ParticleSystem, SpreadStaysInsideItsCone) {
    EngineHarness game = NewGame();
    SceneObject& o = game.engine().CreateObject("Cone");
    auto& ps = o.AddComponent<ParticleSystem>();
    ps.Stop();
    ps.direction = 90;
    ps.spread = 60;
    ps.startSpeed = 1;
    ps.Emit(200);
    // Both start beyond the reachable range of -0.5 to 0.5, so an empty particle list would fail
    // the checks below the loop.
    float minX = 1, maxX = -1;
    for (const Particle& p : ps.particles()) {
        // A spread of 60 means 30 degrees either side of straight up, so at speed 1 the upward
        // part is at least cos 30, about 0.866. No frame runs after Emit, so these are the
        // velocities as emitted.
        EXPECT_GE(p.velocity.y, std::cos(30 * 3.14159265f / 180) - 1e-4f);
        minX = std::min(minX, p.velocity.x);
        maxX = std::max(maxX, p.velocity.x);
    }
    EXPECT_LT(minX, -0.3f);  // both sides of the cone are used
    EXPECT_GT(maxX, 0.3f);
}

TEST(ParticleSystem, ConfiguredFromASceneFileAndCalledByName) {
    EngineHarness game = NewGame();
    const auto file = std::filesystem::path(game.dataDir()) / "Sparks.json";
    // Both the write and the load report an error as text, so an empty string means success.
    ASSERT_EQ(WriteFileAtomically(file, R"({"format": 1, "objects": [
        {"id": 1, "name": "Grind", "components": [{"type": "ParticleSystem", "fields": {
            "rate": 0, "lifetime": 2, "startSpeed": 3, "spread": 20, "startSize": 0.1, "endSize": 0.3,
            "startColor": "#FFD27A", "endColor": "#FF400000", "playOnAwake": false, "loop": false, "gravity": 1}}]}]})"),
              "");
    ASSERT_EQ(game.Load(file.string()), "");
    auto* ps = game.Find("Grind")->GetComponent<ParticleSystem>();
    ASSERT_TRUE(ps);
    EXPECT_FALSE(ps->isPlaying());
    // Arguments travel as JSON: 5 becomes the count for Emit, and nullptr is passed for Play,
    // which takes none. Emit works although the system is not playing.
    InvokeOperation(*game.Find("Grind"), "ParticleSystem", "Emit", 5);
    EXPECT_EQ(ps->particles().size(), 5u);
    InvokeOperation(*game.Find("Grind"), "ParticleSystem", "Play", nullptr);
    EXPECT_TRUE(ps->isPlaying());
}

}  // namespace
