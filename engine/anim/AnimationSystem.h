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
    // The step visits the animators there were when it began, in order. Events may enable or
    // disable animators on the way: the first change during a step keeps a copy of that list to
    // go on with (most steps change nothing, and need no copy).
    void KeepStepList();
    std::vector<Ref<Animator>> animators_;
    std::vector<Ref<Animator>> stepList_;
    bool stepping_ = false, stepListKept_ = false;
};
