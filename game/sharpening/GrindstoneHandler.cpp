#include "game/sharpening/GrindstoneHandler.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/ParticleSystem.h"
#include "game/presentation/AudioManager.h"
#include "game/sharpening/SharpeningV2.h"

void GrindstoneHandler::Bind(ClassBinder<GrindstoneHandler>& b) {
    b.State("sharpeningManager", &GrindstoneHandler::sharpeningManager);
    b.State("sparksParticles", &GrindstoneHandler::sparksParticles);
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
void GrindstoneHandler::OnTriggerEnter(Component&) {
    if (sparksParticles) sparksParticles->Play();
    if (AudioManager::instance) AudioManager::instance->PlaySFX("SwordGrind", true);
    if (sharpeningManager) sharpeningManager->sharpening = true;
}

void GrindstoneHandler::OnTriggerExit(Component&) {
    if (sparksParticles) sparksParticles->Stop();
    if (sharpeningManager) {
        sharpeningManager->sharpening = false;
        sharpeningManager->ReleaseSharpening();
    }
}
