/*
 * Collects animators once by walking the object tree, then loops over that list in a routine
 * without end.
 */
#include "game/presentation/SequenceAnimator.h"

#include <functional>

#include "engine/anim/Animator.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"

void SequenceAnimator::OnFirstFrame() {
    _animators.clear();
    std::function<void(SceneObject&)> collect = [&](SceneObject& o) {
        if (Animator* a = o.GetComponent<Animator>()) _animators.emplace_back(a);
        Transform& t = o.transform();
        for (int i = 0; i < t.childCount(); ++i) {
            SceneObject& child = t.GetChild(i)->gameObject();
            // An inactive child is skipped with its whole subtree, and one activated later is not
            // picked up.
            if (child.activeSelf()) collect(child);
        }
    };
    collect(gameObject());
    StartRoutine(DoAnimation());
}

Routine SequenceAnimator::DoAnimation() {
    // Waits of zero would spin within one frame; a frame is the least a step can take.
    while (true) {
        // With three animators and the default waits, triggers come at about 0, 0.15 and 0.3 s;
        // the last wait and WaitEnd put the next round at 1.45 s.
        for (const Ref<Animator>& a : _animators) {
            if (a) a->SetTrigger("DoAnimation");
            if (WaitBetween > 0) co_await Seconds{WaitBetween};
            else co_await NextFrame{};
        }
        if (WaitEnd > 0) co_await Seconds{WaitEnd};
        else co_await NextFrame{};
    }
}

void SequenceAnimator::Bind(ClassBinder<SequenceAnimator> b) {
    b.Field("WaitBetween", &SequenceAnimator::WaitBetween);
    b.Field("WaitEnd", &SequenceAnimator::WaitEnd);
}
