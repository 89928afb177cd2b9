#include "engine/core/CoreClasses.h"

#include "engine/core/Camera.h"
#include "engine/core/ClassRegistry.h"

void RegisterCoreClasses() { ClassRegistry::Instance().Register<Camera>("Camera"); }
