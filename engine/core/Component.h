#pragma once
// The base of every behaviour placed on a scene object.
#include <string>

#include "engine/core/Hooks.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

class SceneObject;
class Transform;
struct ClassInfo;

class Component : public EngineObject {
public:
    Component() = default;
    Component(const Component& other);  // copies settings, not engine bookkeeping
    Component& operator=(const Component&) = delete;
    ~Component() override;

    // Hooks, called by the engine. See the frame order in Engine.cpp.
    virtual void OnCreate() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void OnFirstFrame() {}
    virtual void OnFrame() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Component& /*otherCollider*/) {}
    virtual void OnTriggerExit(Component& /*otherCollider*/) {}
    virtual void OnDragBegin(PointerEvent&) {}
    virtual void OnDrag(PointerEvent&) {}
    virtual void OnDragEnd(PointerEvent&) {}
    virtual void OnDrop(PointerEvent&) {}
    virtual void OnPointerDown(PointerEvent&) {}
    virtual void OnPointerUp(PointerEvent&) {}
    virtual void OnPointerClick(PointerEvent&) {}

    SceneObject& gameObject() const { return *owner_; }
    Transform& transform() const;
    bool enabled() const { return enabled_; }
    void SetEnabled(bool on);
    bool isActiveAndEnabled() const;
    bool destroyRequestedOrGone() const { return destroyed_; }
    // Whether the first-frame step has passed it: until then its scene has not been on screen.
    bool hadFirstFrame() const { return firstFrameDone_; }
    bool hasHook(uint32_t hookBit) const { return (hooks_ & hookBit) != 0; }
    const ClassInfo* classInfo() const { return info_; }
    // The class record when it is this very class's (not a base's, not missing): what a lookup by
    // type may answer from without a cast.
    const ClassInfo* exactClassInfo() const { return exactInfo_; }
    const std::string& className() const;

    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();
    bool IsRoutineRunning(RoutineHandle handle) const;

private:
    friend class SceneObject;
    friend class Engine;
    SceneObject* owner_ = nullptr;
    const ClassInfo* info_ = nullptr;
    const ClassInfo* exactInfo_ = nullptr;
    uint32_t hooks_ = Hook::All;
    bool enabled_ = true;
    bool created_ = false;      // OnCreate has run
    bool hookEnabled_ = false;  // OnEnable ran more recently than OnDisable
    bool firstFrameDone_ = false;
    bool destroyed_ = false;  // a destroy was requested
    long long creationOrder_ = 0;
};
