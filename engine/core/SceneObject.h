#pragma once
// A thing in a scene: a name, a tag, an active flag, a transform and components.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Hooks.h"
#include "engine/core/ObjectTag.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

class Scene;
struct ClassInfo;
namespace ComponentCast {
template <class T>
T* As(const Component* c);
}

class SceneObject : public EngineObject {
public:
    explicit SceneObject(std::string name);
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;
    ~SceneObject() override;

    std::string name;
    ObjectTag tag;
    int fileId = 0;  // the id it had in its scene file, 0 if made in code

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    bool activeSelf() const { return active_; }
    bool activeInHierarchy() const;
    // Runs the enable/disable (and first-time create) hooks of everything that changes state.
    void SetActive(bool active);
    // For loaders: sets the flag before any hook has run, running none.
    void InitActive(bool active) {
        active_ = active;
        ++activityVersion_;
    }
    bool CompareTag(std::string_view t) const { return tag == t; }
    bool persistent() const { return persistent_; }
    bool destroyRequested() const { return destroyRequested_; }
    Scene* scene() const { return scene_; }

    template <class T>
    T* GetComponent() const {
        for (const auto& c : components_)
            if (!c->destroyed_)
                if (T* t = ComponentCast::As<T>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (const auto& c : components_)
            if (!c->destroyed_)
                if (T* t = ComponentCast::As<T>(c.get())) out.push_back(t);
        return out;
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) {
        if (includeInactive || activeInHierarchy())
            if (T* t = GetComponent<T>()) return t;
        for (Transform* child : transform_.children())
            if (T* t = child->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    T* GetComponentInParent() {
        for (Transform* t = &transform_; t; t = t->parent())
            if (T* c = t->gameObject().GetComponent<T>()) return c;
        return nullptr;
    }
    Component* GetComponent(const ClassInfo& info) const;
    Component* GetComponent(std::string_view className) const;
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Counts every change, in any scene, to which object is whose child and which components an
    // object has (a component being destroyed included): what is worked out from the trees (an
    // element's parent element, its canvas) is kept until this moves on.
    static unsigned long long shapeVersion() { return shapeVersion_; }
    static void ShapeChanged() { ++shapeVersion_; }
    // One component kept for a lookup asked many times a frame (RectTransform::Of): the answer
    // holds while shapeVersion() stays at `version`.
    struct KeptComponent {
        unsigned long long version = 0;
        Component* component = nullptr;
    };
    KeptComponent& keptElement() const { return keptElement_; }
    // Moves on with every change that can change which object a search by tag finds first: the
    // trees' shape (shapeVersion), an object's active flag, an object's tag.
    static unsigned long long searchVersion() { return shapeVersion_ + activityVersion_ + ObjectTag::writes(); }

    // Adds a component made in code; its hooks run as for a loaded one.
    template <class T>
    T& AddComponent();
    Component& AddComponent(std::unique_ptr<Component> component, const ClassInfo* info);

private:
    friend class Scene;
    friend class Engine;
    friend class SceneLoader;
    void AttachComponent(Component& c, const ClassInfo* info, uint32_t hooks);

    Transform transform_{this};
    std::vector<std::unique_ptr<Component>> components_;
    Scene* scene_ = nullptr;
    bool active_ = true;
    bool persistent_ = false;
    bool destroyRequested_ = false;
    mutable KeptComponent keptElement_;
    static inline unsigned long long shapeVersion_ = 1;
    static inline unsigned long long activityVersion_ = 0;
};

#include "engine/core/ClassRegistry.h"
#include "engine/core/ComponentCast.h"

template <class T>
T& SceneObject::AddComponent() {
    const ClassInfo* info = ClassRegistry::Instance().FindByType<T>();
    auto c = std::make_unique<T>();
    T& ref = *c;
    components_.push_back(std::move(c));
    AttachComponent(ref, info, HookMaskOf<T>());
    return ref;
}
