/*
 * Keeps an object's effective active state and its component list in step with the current engine.
 * The active state is worked out up the parent chain, and the engine hears of a change only after
 * the object's own fields are set.
 */
#include "engine/core/SceneObject.h"

#include <typeinfo>

#include "engine/core/Engine.h"

SceneObject::SceneObject(std::string n) : name(std::move(n)) {}

SceneObject::~SceneObject() {
    ShapeChanged();
    for (auto& c : components_) c->EndLifetime();
    EndLifetime();
}

bool SceneObject::activeInHierarchy() const {
    for (const Transform* t = &transform_; t; t = t->parent())
        if (!t->gameObject().active_) return false;
    return true;
}

void SceneObject::SetActive(bool active) {
    if (active == active_) return;
    const bool wasActive = activeInHierarchy();
    active_ = active;
    ++activityVersion_;
    Engine* e = Engine::TryCurrent();
    // Under an inactive parent the effective state is false before and after, so only the flag and
    // version change.
    if (!e || wasActive == activeInHierarchy()) return;
    if (active) e->ActivateTree(*this);
    else e->DeactivateTree(*this);
}

Component* SceneObject::GetComponent(const ClassInfo& info) const {
    for (const auto& c : components_)
        if (!c->destroyed_ && info.IsInstance(c.get())) return c.get();
    return nullptr;
}

Component* SceneObject::GetComponent(std::string_view className) const {
    const ClassInfo* info = ClassRegistry::Instance().Find(className);
    return info ? GetComponent(*info) : nullptr;
}

Component& SceneObject::AddComponent(std::unique_ptr<Component> component, const ClassInfo* info) {
    Component& ref = *component;
    components_.push_back(std::move(component));
    // A null info gives no hook mask, so the component is attached with all hooks.
    AttachComponent(ref, info, info ? info->hooks : Hook::All);
    return ref;
}

void SceneObject::AttachComponent(Component& c, const ClassInfo* info, uint32_t hooks) {
    c.owner_ = this;
    ShapeChanged();
    c.info_ = info;
    // Stays null when info describes a type other than the component's dynamic one.
    c.exactInfo_ = info && info->type == std::type_index(typeid(c)) ? info : nullptr;
    c.hooks_ = hooks;
    if (Engine* e = Engine::TryCurrent()) e->ComponentAdded(c);
}
