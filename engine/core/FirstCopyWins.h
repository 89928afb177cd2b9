#pragma once
// The set-up of a component of which one lives for the whole run (a store, a player): the first
// copy created becomes the instance and its object outlives scene loads; a copy that comes later
// with another scene is destroyed, either with its whole object or alone, so that the rest of
// its object (other things of its scene) stays.
#include "engine/core/Engine.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

enum class LaterCopyGoes { WholeObject, ComponentOnly };

// True when `self` is the instance (it may go on setting itself up); false when it was a later
// copy and is on its way out.
template <class T>
bool ClaimFirstCopy(Ref<T>& instance, T& self, LaterCopyGoes policy) {
    if (instance && instance.get() != &self) {
        if (policy == LaterCopyGoes::WholeObject) Engine::Current().Destroy(self.gameObject());
        else Engine::Current().Destroy(self);
        return false;
    }
    instance = &self;
    Engine::Current().DontDestroyOnLoad(self.gameObject());
    return true;
}
