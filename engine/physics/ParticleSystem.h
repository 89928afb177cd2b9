#pragma once
// A small emitter: particles leave the object's position at "startSpeed" in a cone of "spread"
// degrees around "direction" (degrees, 90 = up, turned with the object), live "lifetime"
// seconds, and go from start to end size and colour over their life. Scaled time. Particles
// live in world space; the renderer draws particles() with "sprite" (a plain square without).
//
// Scene fields: "rate" (per second while playing), "lifetime", "startSpeed", "spread",
// "direction", "startSize", "endSize", "startColor", "endColor", "sprite", "playOnAwake",
// "loop", "duration" (seconds of emission when not looping), "gravity" (world units/s^2, down),
// "maxParticles". Bound operations: Play, Stop, Clear, Emit(count).
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "engine/core/ClassBinder.h"
#include "engine/core/Component.h"
#include "engine/core/Sprite.h"

struct Particle {
    Vec3 position;   // world
    Vec2 velocity;   // world units per second
    float size = 1;  // world units
    Color color;
    float age = 0, lifetime = 1;
};

class ParticleSystem : public Component {
public:
    float rate = 10;
    float lifetime = 1;
    float startSpeed = 1;
    float spread = 30;
    float direction = 90;
    float startSize = 0.2f;
    float endSize = 0;
    Color startColor{1, 1, 1, 1};
    Color endColor{1, 1, 1, 0};
    std::shared_ptr<const Sprite> sprite;
    bool playOnAwake = true;
    bool loop = true;
    float duration = 1;
    float gravity = 0;
    int maxParticles = 1000;

    void Play();   // starts emitting; nothing while already playing
    void Stop();   // stops emitting; live particles play out
    void Clear();  // removes live particles
    void Emit(int count);
    bool isPlaying() const { return playing_; }
    const std::vector<Particle>& particles() const { return particles_; }

    // Moves time on by `seconds` (OnFrame does it with the frame's scaled time).
    void Simulate(float seconds);

    void OnCreate() override;
    void OnFrame() override;

    static void Bind(ClassBinder<ParticleSystem> b);

private:
    void Spawn();
    std::vector<Particle> particles_;
    std::minstd_rand rng_{12345};  // its own, so effects never shift the game's random sequence
    bool playing_ = false;
    float emitted_ = 0;  // fractional particles owed
    float playTime_ = 0;
};
