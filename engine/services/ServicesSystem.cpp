#include "engine/services/ServicesSystem.h"

#include "engine/core/Time.h"
#include "engine/services/Services.h"

void ServicesSystem::RunStage(FrameStage stage) {
    if (stage == FrameStage::Pointer) Services::Tick(Time::frameCount());
}
