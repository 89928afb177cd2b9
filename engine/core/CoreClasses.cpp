/*
 * Puts the core component classes into the shared registry under their string names.
 */
#include "engine/core/CoreClasses.h"

#include "engine/core/Camera.h"
#include "engine/core/ClassRegistry.h"
#include "engine/core/SpriteRenderer.h"

void RegisterCoreClasses() {
    ClassRegistry::Instance().Register<Camera>("Camera");
    ClassRegistry::Instance().Register<SpriteRenderer>("SpriteRenderer");
}
