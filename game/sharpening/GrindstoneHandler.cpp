#include "game/sharpening/GrindstoneHandler.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/ParticleSystem.h"
#include "game/FirstDaySteps.h"
#include "game/presentation/AudioManager.h"
#include "game/sharpening/SharpeningV2.h"

void GrindstoneHandler::Bind(ClassBinder<GrindstoneHandler> b) {
    b.State("sharpeningManager", &GrindstoneHandler::sharpeningManager);
    b.State("sparksParticles", &GrindstoneHandler::sparksParticles);
    b.Field("rimRadius", &GrindstoneHandler::rimRadius);
}

void GrindstoneHandler::OnFirstFrame() {
    Engine& engine = Engine::Current();
    if (SceneObject* o = engine.FindWithTag("Sharpening Manager")) sharpeningManager = o->GetComponent<SharpeningV2>();
    if (SceneObject* o = engine.FindWithTag("sparks")) sparksParticles = o->GetComponent<ParticleSystem>();
    if (!sharpeningManager) Log::Error("GrindstoneHandler: no SharpeningV2 on an object tagged \"Sharpening Manager\"");
    if (!sparksParticles) Log::Warning("GrindstoneHandler: no particle system on an object tagged \"sparks\"");
}

// Contacts count before the start and after the end too: the blade still throws sparks and
// sounds, but the game only earns points while it runs.
void GrindstoneHandler::OnTriggerEnter(Component& other) {
    touching_ = Ref<SceneObject>(&other.gameObject());
    OnFrame();
    if (sparksParticles) sparksParticles->Play();
    if (AudioManager::instance) AudioManager::instance->PlaySFX("SwordGrind", true);
    if (sharpeningManager) sharpeningManager->sharpening = true;
    if (sharpeningManager && sharpeningManager->gameActive) FirstDaySteps::Tell(FirstDayStep::BladeOnStone);
}

void GrindstoneHandler::OnTriggerExit(Component&) {
    touching_ = Ref<SceneObject>();
    if (sparksParticles) sparksParticles->Stop();
    if (sharpeningManager) {
        sharpeningManager->sharpening = false;
        sharpeningManager->ReleaseSharpening();
    }
}

// The sparks follow the blade round the rim: from the stone's centre toward the blade, at the rim
// (straight up, at the working spot, while the blade lies across the middle).
void GrindstoneHandler::OnFrame() {
    if (!touching_ || !sparksParticles) return;
    const Vec3 centre = transform().position();
    const Vec3 blade = touching_->transform().position();
    Vec2 toward{blade.x - centre.x, blade.y - centre.y};
    const float length = std::sqrt(toward.x * toward.x + toward.y * toward.y);
    toward = length < rimRadius * 0.35f ? Vec2{0, 1} : Vec2{toward.x / length, toward.y / length};
    Transform& sparks = sparksParticles->transform();
    const Vec3 at = sparks.position();
    sparks.SetPosition(Vec3{centre.x + toward.x * rimRadius, centre.y + toward.y * rimRadius, at.z});
}
