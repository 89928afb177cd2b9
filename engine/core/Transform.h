#pragma once
// Position, scale and rotation of a scene object, and its place in the hierarchy.
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

class SceneObject;

class Transform {
public:
    explicit Transform(SceneObject* owner) : owner_(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    SceneObject& gameObject() const { return *owner_; }

    Vec3 localPosition;
    Vec3 localScale{1, 1, 1};
    float localRotation = 0;  // degrees, counter-clockwise

    Vec3 position() const;  // in the world
    void SetPosition(Vec3 world);
    Vec3 lossyScale() const;
    float rotation() const;
    // World point of a point given in this transform's local space.
    Vec3 TransformPoint(Vec3 local) const;
    Vec3 InverseTransformPoint(Vec3 world) const;

    Transform* parent() const { return parent_; }
    // Keeps the world position when `keepWorld`; refuses (returns false) to make a cycle.
    bool SetParent(Transform* parent, bool keepWorld = true);
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int i) const;
    const std::vector<Transform*>& children() const { return children_; }
    Transform* Find(std::string_view childName) const;  // direct child by name, or a/b/c path
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    void SetAsFirstSibling();
    bool IsChildOf(const Transform& other) const;  // true for itself as well

private:
    friend class SceneObject;
    friend class Scene;
    friend class Engine;
    void Detach();
    SceneObject* owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
};
