#pragma once
// Advances every enabled Animator at FrameStep::Animators, in the order they were enabled.
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Ref.h"

class Animator;

class AnimationSystem : public EngineSystem {
public:
    static constexpr FrameStep kStep = FrameStep::Animators;
    void RunStep() override;
    void Add(Animator& a);
    void Remove(Animator& a);
    size_t count() const { return animators_.size(); }

private:
    std::vector<Ref<Animator>> animators_;
};
