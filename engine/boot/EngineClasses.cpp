/*
 * Registers the engine's classes layer by layer in a fixed order, core first and services last,
 * with no result checked in between.
 */
#include "engine/boot/EngineClasses.h"

#include "engine/anim/AnimClasses.h"
#include "engine/audio/AudioClasses.h"
#include "engine/core/CoreClasses.h"
#include "engine/physics/PhysicsClasses.h"
#include "engine/services/ServicesClasses.h"
#include "engine/ui/UiClasses.h"

void RegisterEngineClasses() {
    RegisterCoreClasses();
    RegisterUiClasses();
    RegisterAnimClasses();
    RegisterPhysicsClasses();
    RegisterAudioClasses();
    RegisterServicesClasses();
}
