#pragma once
// Ticks the services at the start of each frame (the pointer step), so asynchronous work
// completes before components and routines of that frame look at it.
#include "engine/core/Engine.h"

class ServicesSystem : public EngineSystem {
public:
    void RunStage(FrameStage stage) override;
};
