/*
 * Ties each physics component type to the name it has in the shared ClassRegistry; a new component
 * needs its own line here.
 */
#include "engine/physics/PhysicsClasses.h"

#include "engine/core/ClassRegistry.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/ParticleSystem.h"

void RegisterPhysicsClasses() {
    auto& r = ClassRegistry::Instance();
    r.Register<BoxCollider2D>("BoxCollider2D");
    r.Register<CircleCollider2D>("CircleCollider2D");
    r.Register<ParticleSystem>("ParticleSystem");
}
