/*
 * Ties the SpriteRenderer type to its name in the class registry.
 */
#include "engine/render/RenderClasses.h"

#include "engine/core/ClassRegistry.h"
#include "engine/render/SpriteRenderer.h"

void RegisterRenderClasses() { ClassRegistry::Instance().Register<SpriteRenderer>("SpriteRenderer"); }
