#pragma once
// Ticks the services at the start of each frame (their own step, before pointer events), so asynchronous work
// completes before components and routines of that frame look at it.
#include "engine/core/Engine.h"

class ServicesSystem : public EngineSystem {
public:
    static constexpr FrameStep kStep = FrameStep::Services;
    void RunStep() override;
};
