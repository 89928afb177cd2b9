/*
 * Runs a particle emitter on a list of plain Particle values. Each frame OnFrame passes the scaled
 * time to Simulate, which ages and moves the live particles, drops the expired ones, then turns
 * rate and time into a whole number of new ones for Emit. Play and Stop only switch that last
 * stage, so particles already alive keep moving after Stop, and Emit works whether playing or not.
 */
#include "engine/physics/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"

namespace {
Color Mix(const Color& a, const Color& b, float t) {
    return {Lerp(a.r, b.r, t), Lerp(a.g, b.g, t), Lerp(a.b, b.b, t), Lerp(a.a, b.a, t)};
}
}  // namespace

void ParticleSystem::Play() {
    if (playing_) return;  // callers may ask every frame; emission carries on undisturbed
    playing_ = true;
    playTime_ = 0;
    emitted_ = 0;
}

void ParticleSystem::Stop() { playing_ = false; }

void ParticleSystem::Clear() { particles_.clear(); }

// Particles beyond maxParticles are dropped, not queued. A zero or negative count does nothing.
void ParticleSystem::Emit(int count) {
    for (int i = 0; i < count && static_cast<int>(particles_.size()) < maxParticles; ++i) Spawn();
}

void ParticleSystem::Spawn() {
    std::uniform_real_distribution<float> unit(-0.5f, 0.5f);
    // The random offset lies within half of spread on either side: direction 90 and spread 30 give
    // 75 to 105 degrees before the object's rotation is added.
    const float deg = direction + transform().rotation() + unit(rng_) * spread;
    const float rad = deg * 3.14159265358979f / 180.0f;
    Particle p;
    p.position = transform().position();
    p.velocity = Vec2{std::cos(rad), std::sin(rad)} * startSpeed;
    p.size = startSize;
    p.color = startColor;
    // Keeps the age / lifetime division in Simulate away from zero.
    p.lifetime = lifetime > 0 ? lifetime : 0.0001f;
    particles_.push_back(p);
}

void ParticleSystem::Simulate(float seconds) {
    if (seconds <= 0) return;
    for (Particle& p : particles_) {
        p.age += seconds;
        p.velocity.y -= gravity * seconds;
        p.position.x += p.velocity.x * seconds;
        p.position.y += p.velocity.y * seconds;
        const float t = Clamp01(p.age / p.lifetime);
        // Sizes and colours are worked out from the current fields, so changing those affects live
        // particles too, while lifetime was fixed at spawn.
        p.size = Lerp(startSize, endSize, t);
        p.color = Mix(startColor, endColor, t);
    }
    // Expired particles go before new ones are emitted, which frees room under maxParticles and
    // lets new ones start at age 0.
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
    if (!playing_) return;
    float span = seconds;
    if (!loop) {
        // The last step counts only the time left: duration 1, playTime_ 0.95 and a step of 0.1
        // give a span of 0.05. That share is still emitted below although playing_ is already
        // false.
        span = std::min(seconds, std::max(0.0f, duration - playTime_));
        if (playTime_ + seconds >= duration) playing_ = false;
    }
    playTime_ += seconds;
    emitted_ += std::max(0.0f, rate) * span;
    // The fraction carries over, so low rates work at any frame rate: 10 per second at 0.016 s
    // adds 0.16 a step, and the seventh step reaches 1.12, emits one and keeps 0.12.
    const int whole = static_cast<int>(std::floor(emitted_));
    emitted_ -= static_cast<float>(whole);
    Emit(whole);
}

void ParticleSystem::OnCreate() {
    if (playOnAwake) Play();
}

void ParticleSystem::OnFrame() { Simulate(Time::deltaTime()); }

void ParticleSystem::Bind(ClassBinder<ParticleSystem> b) {
    b.Field("rate", &ParticleSystem::rate);
    b.Field("lifetime", &ParticleSystem::lifetime);
    b.Field("startSpeed", &ParticleSystem::startSpeed);
    b.Field("spread", &ParticleSystem::spread);
    b.Field("direction", &ParticleSystem::direction);
    b.Field("startSize", &ParticleSystem::startSize);
    b.Field("endSize", &ParticleSystem::endSize);
    b.Field("startColor", &ParticleSystem::startColor);
    b.Field("endColor", &ParticleSystem::endColor);
    b.Field("sprite", &ParticleSystem::sprite);
    b.Field("playOnAwake", &ParticleSystem::playOnAwake);
    b.Field("loop", &ParticleSystem::loop);
    b.Field("duration", &ParticleSystem::duration);
    b.Field("gravity", &ParticleSystem::gravity);
    b.Field("maxParticles", &ParticleSystem::maxParticles);
    b.State("isPlaying", &ParticleSystem::playing_);
    b.Method("Play", &ParticleSystem::Play);
    b.Method("Stop", &ParticleSystem::Stop);
    b.Method("Clear", &ParticleSystem::Clear);
    b.Method("Emit", &ParticleSystem::Emit);
}
