#include "engine/anim/AnimationSystem.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/core/Time.h"

void AnimationSystem::Add(Animator& a) {
    for (const auto& r : animators_)
        if (r.get() == &a) return;
    animators_.emplace_back(&a);
}

void AnimationSystem::Remove(Animator& a) {
    std::erase_if(animators_, [&](const Ref<Animator>& r) { return r.raw() == &a; });
}

void AnimationSystem::RunStep() {
    std::erase_if(animators_, [](const Ref<Animator>& r) { return !r; });
    // A copy: events may enable or disable animators.
    const std::vector<Ref<Animator>> now = animators_;
    for (const auto& r : now) {
        Animator* a = r.get();
        if (!a || !a->isActiveAndEnabled()) continue;
        a->Advance(a->unscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime());
    }
}
