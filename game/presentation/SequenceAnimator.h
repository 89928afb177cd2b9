#pragma once
// Fires "DoAnimation" on the animators of its object and of its active descendants one after
// another, WaitBetween seconds apart, then rests WaitEnd seconds and starts over, for as long as
// it lives. Entrance animations that react only from their first state play once.
#include <vector>

#include "engine/core/ClassBinder.h"
#include "engine/core/Component.h"

class Animator;

class SequenceAnimator : public Component {
public:
    float WaitBetween = 0.15f;  // seconds after each trigger
    float WaitEnd = 1;          // seconds after the whole list

    void OnFirstFrame() override;
    Routine DoAnimation();

    // The controllers collected at the first frame, in hierarchy order.
    const std::vector<Ref<Animator>>& animators() const { return _animators; }

    static void Bind(ClassBinder<SequenceAnimator> b);

private:
    std::vector<Ref<Animator>> _animators;
};
