#include "engine/physics/Physics2D.h"

#include "engine/core/Camera.h"
#include "engine/core/Engine.h"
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
