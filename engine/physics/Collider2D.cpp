/*
 * Keeps a collider registered with the physics system while it is enabled.
 */
#include "engine/physics/Collider2D.h"

#include "engine/core/Engine.h"
#include "engine/physics/PhysicsSystem.h"

void Collider2D::OnEnable() { Engine::Current().System<PhysicsSystem>().Add(*this); }

void Collider2D::OnDisable() {
    // Without a current engine or physics system there is nothing to leave.
    if (Engine* e = Engine::TryCurrent())
        if (auto* s = e->FindSystem<PhysicsSystem>()) s->Remove(*this);
}

void Collider2D::Bind(ClassBinder<Collider2D> b) {
    b.Field("isTrigger", &Collider2D::isTrigger);
    b.Field("offset", &Collider2D::offset);
}
