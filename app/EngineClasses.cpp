/*
 * Calls the core layer's registration, then that of each optional layer whose header the compiler
 * can find; the test that includes a header also defines the macro guarding its call, so the two
 * come and go together.
 */
#include "app/EngineClasses.h"

#include "engine/core/CoreClasses.h"
#if __has_include("engine/ui/UiClasses.h")
#include "engine/ui/UiClasses.h"
#define SMITHY_UI 1
#endif
#if __has_include("engine/anim/AnimClasses.h")
#include "engine/anim/AnimClasses.h"
#define SMITHY_ANIM 1
#endif
#if __has_include("engine/physics/PhysicsClasses.h")
#include "engine/physics/PhysicsClasses.h"
#define SMITHY_PHYSICS 1
#endif
#if __has_include("engine/audio/AudioClasses.h")
#include "engine/audio/AudioClasses.h"
#define SMITHY_AUDIO 1
#endif
#if __has_include("engine/services/ServicesClasses.h")
#include "engine/services/ServicesClasses.h"
#define SMITHY_SERVICES 1
#endif

void RegisterEngineClasses() {
    // Core has no guard: its header is included unconditionally, so a build without it does not
    // compile.
    RegisterCoreClasses();
#ifdef SMITHY_UI
    RegisterUiClasses();
#endif
#ifdef SMITHY_ANIM
    RegisterAnimClasses();
#endif
#ifdef SMITHY_PHYSICS
    RegisterPhysicsClasses();
#endif
#ifdef SMITHY_AUDIO
    RegisterAudioClasses();
#endif
#ifdef SMITHY_SERVICES
    RegisterServicesClasses();
#endif
}
