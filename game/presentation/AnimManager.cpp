/*
 * Passes open and close requests on to the animator's bool; both calls do nothing while no
 * animator is set.
 */
#include "game/presentation/AnimManager.h"

#include "engine/core/SceneObject.h"
#include "engine/anim/Animator.h"

void AnimManager::setTrue() {
    if (animator) animator->SetBool("Isopen", true);
}

void AnimManager::setFalse() {
    if (animator) animator->SetBool("Isopen", false);
}

void AnimManager::Bind(ClassBinder<AnimManager> b) {
    b.Field("animator", &AnimManager::animator);
    b.Method("setTrue", &AnimManager::setTrue);
    b.Method("setFalse", &AnimManager::setFalse);
}
