#include "engine/anim/AnimationSystem.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/core/Time.h"

void AnimationSystem::Add(Animator& a) {
    for (const auto& r : animators_)
        if (r.get() == &a) return;
    KeepStepList();
    animators_.emplace_back(&a);
}

void AnimationSystem::Remove(Animator& a) {
    KeepStepList();
    std::erase_if(animators_, [&](const Ref<Animator>& r) { return r.raw() == &a; });
}

void AnimationSystem::KeepStepList() {
    if (!stepping_ || stepListKept_) return;
    stepList_ = animators_;
    stepListKept_ = true;
}

void AnimationSystem::RunStep() {
    stepping_ = true;
    stepListKept_ = false;
    bool gone = false;
    for (size_t i = 0;;) {
        // Until a change, the list itself is the list the step began with. Only Advance can
        // change it (its events and keyed values run game code): the list is looked up again
        // after each, and walked from a local view in between (most animators are waiting).
        const std::vector<Ref<Animator>>& list = stepListKept_ ? stepList_ : animators_;
        const Ref<Animator>* const at = list.data();
        const size_t n = list.size();
        Animator* next = nullptr;
        for (; i < n && !next; ++i) {
            Animator* a = at[i].get();
            if (!a) gone = true;
            else if (!a->Waiting() && a->isActiveAndEnabled()) next = a;
        }
        if (!next) break;
        next->Advance(next->unscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime());
    }
    stepping_ = false;
    stepListKept_ = false;
    stepList_.clear();
    // Destroyed animators leave the list after the step that found them (passed over in it).
    if (gone) std::erase_if(animators_, [](const Ref<Animator>& r) { return !r; });
}
