/*
 * Registers HouseAdvertOverlay with the shared class registry under its own name.
 */
#include "engine/services/ServicesClasses.h"

#include "engine/core/ClassRegistry.h"
#include "engine/services/HouseAdvertOverlay.h"

void RegisterServicesClasses() { ClassRegistry::Instance().Register<HouseAdvertOverlay>("HouseAdvertOverlay"); }
