/*
 * Answers point and ray queries by finding the current engine's PhysicsSystem on each call and
 * asking it. Without an engine or that system, results are empty or null. Both kinds of query get
 * colliders topmost first, which decides which one wins.
 */
#include "engine/physics/Physics2D.h"

#include "engine/core/Camera.h"
#include "engine/core/Engine.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/PhysicsSystem.h"

std::vector<Collider2D*> Physics2D::OverlapPointAll(Vec2 world) {
    Engine* e = Engine::TryCurrent();
    PhysicsSystem* s = e ? e->FindSystem<PhysicsSystem>() : nullptr;
    return s ? s->OverlapPointAll(world) : std::vector<Collider2D*>{};
}

Collider2D* Physics2D::OverlapPoint(Vec2 world) {
    auto hits = OverlapPointAll(world);
    return hits.empty() ? nullptr : hits.front();
}

Collider2D* Physics2D::OverlapScreenPoint(Vec2 screenPixels) {
    Camera* cam = Camera::main();
    if (!cam) return nullptr;
    return OverlapPoint(cam->ScreenToWorldPoint(screenPixels).xy());
}

RaycastHit2D Physics2D::Raycast(Vec2 origin, Vec2 direction, float maxDistance) {
    RaycastHit2D best;
    const float len = direction.Length();
    // A direction this short cannot be normalised. This branch ignores maxDistance and leaves the
    // distance at 0.
    if (len < 1e-12f) {
        best.collider = OverlapPoint(origin);
        best.point = origin;
        return best;
    }
    Engine* e = Engine::TryCurrent();
    PhysicsSystem* s = e ? e->FindSystem<PhysicsSystem>() : nullptr;
    if (!s) return best;
    // RayDistance needs a unit direction; this also makes distances world units, whatever the
    // caller's vector length.
    const Vec2 dir = direction / len;
    // Candidates in topmost-first order, so an equal distance keeps the topmost.
    for (Collider2D* c : s->Colliders()) {
        const float t = c->WorldShape().RayDistance(origin, dir);
        // The first hit is taken whatever its distance, later ones only when strictly nearer: hits
        // at 5, 3 and 3 keep the second.
        if (t < 0 || t > maxDistance || (best.collider && t >= best.distance)) continue;
        best.collider = c;
        best.distance = t;
        best.point = origin + dir * t;
    }
    return best;
}
