/*
 * Passes the engine's frame count to Services::Tick on each step.
 */
#include "engine/services/ServicesSystem.h"

#include "engine/core/Time.h"
#include "engine/services/Services.h"

void ServicesSystem::RunStep() { Services::Tick(Time::frameCount()); }
