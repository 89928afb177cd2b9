#pragma once
// Finding who handles a pointer hook on an element and calling it: shared by the pointer event
// system and the keyboard's way through the controls, which must reach the same handlers.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/ComponentCast.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"

namespace PointerDispatch {

inline bool Visible(const SceneObject& o) { return o.activeInHierarchy() && !o.destroyRequested(); }

// The object itself or its nearest ancestor with a component that overrides the hook, up to
// its canvas.
inline SceneObject* Handler(SceneObject* o, uint32_t hook) {
    for (; o; o = o->transform().parent() ? &o->transform().parent()->gameObject() : nullptr) {
        for (const auto& c : o->components())
            if (c->hasHook(hook) && c->isActiveAndEnabled() && !c->destroyRequestedOrGone()) return o;
        if (o->GetComponent<Canvas>()) return nullptr;
    }
    return nullptr;
}

// Whether the object itself (not an ancestor) handles the hook.
inline bool HandlesItself(SceneObject& o, uint32_t hook) { return Handler(&o, hook) == &o; }

template <class Fn>
void Send(SceneObject* o, uint32_t hook, Fn fn) {
    if (!o || !Visible(*o)) return;
    // Components may be added or removed by the hook itself.
    std::vector<Ref<Component>> targets;
    for (const auto& c : o->components())
        if (c->hasHook(hook)) targets.emplace_back(c.get());
    for (auto& r : targets)
        if (Component* c = r.get(); c && c->isActiveAndEnabled() && !c->destroyRequestedOrGone()) fn(*c);
}

inline bool TakesHits(const SceneObject& o) {
    for (const auto& c : o.components())
        if (auto* g = ComponentCast::As<const Graphic>(c.get()); g && g->raycastTarget && g->isActiveAndEnabled())
            return true;
    return false;
}

}  // namespace PointerDispatch
