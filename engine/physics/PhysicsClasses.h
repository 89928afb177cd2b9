#pragma once
// Registers the physics layer's components: BoxCollider2D, CircleCollider2D, ParticleSystem.
// Safe to call twice.
void RegisterPhysicsClasses();
