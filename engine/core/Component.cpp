/*
 * Connects a component to the engine that is current at the time of the call. SetEnabled stores
 * the flag, then lets the engine run the matching hooks if the owner is active. The routine calls
 * go to the engine's routine runner, keyed by this component or by a handle. With no engine
 * current they do nothing, and StartRoutine returns 0.
 */
#include "engine/core/Component.h"

#include "engine/core/ClassRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"

// The owner, exact class record, creation order and lifecycle flags keep their defaults, so a copy
// goes through OnCreate and OnFirstFrame itself.
Component::Component(const Component& other)
    : EngineObject(other), info_(other.info_), hooks_(other.hooks_), enabled_(other.enabled_) {}

Component::~Component() = default;

Transform& Component::transform() const { return owner_->transform(); }

const std::string& Component::className() const {
    static const std::string unknown = "Component";
    return info_ ? info_->name : unknown;
}

bool Component::isActiveAndEnabled() const { return enabled_ && owner_ && owner_->activeInHierarchy() && !destroyed_; }

void Component::SetEnabled(bool on) {
    if (on == enabled_) return;
    enabled_ = on;
    Engine* e = Engine::TryCurrent();
    if (!e || !owner_ || !owner_->activeInHierarchy()) return;
    if (on) e->Activate(*this);
    else e->Deactivate(*this, /*stopRoutines=*/false);
}

RoutineHandle Component::StartRoutine(Routine routine) {
    Engine* e = Engine::TryCurrent();
    if (!e) return 0;
    return e->routines().Start(this, std::move(routine));
}

void Component::StopRoutine(RoutineHandle handle) {
    if (Engine* e = Engine::TryCurrent()) e->routines().Stop(handle);
}

void Component::StopAllRoutines() {
    if (Engine* e = Engine::TryCurrent()) e->routines().StopAll(this);
}

bool Component::IsRoutineRunning(RoutineHandle handle) const {
    Engine* e = Engine::TryCurrent();
    return e && e->routines().IsRunning(handle);
}
