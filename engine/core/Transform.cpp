/*
 * Computes world placement from local values and edits the hierarchy. Nothing is cached: position,
 * scale and rotation recurse through the parents on each call, so a change to an ancestor shows at
 * once. A transform is listed either in its parent's children or, as a root, in its scene;
 * reparenting and reordering edit those lists and then report the change to SceneObject and the
 * current engine.
 */
#include "engine/core/Transform.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"

namespace {
constexpr float kDegToRad = 3.14159265358979f / 180.0f;
Vec3 Rotate(Vec3 v, float degrees) {
    if (degrees == 0) return v;
    const float c = std::cos(degrees * kDegToRad), s = std::sin(degrees * kDegToRad);
    return {v.x * c - v.y * s, v.x * s + v.y * c, v.z};
}
}  // namespace

// Scales, rotates, then translates: with position (10, 0), scale 2 and rotation 90, local (1, 0)
// becomes (2, 0), then (0, 2), then (10, 2).
Vec3 Transform::TransformPoint(Vec3 local) const {
    const Vec3 s = lossyScale();
    const Vec3 scaled{local.x * s.x, local.y * s.y, local.z * s.z};
    return position() + Rotate(scaled, rotation());
}

// Undoes TransformPoint in reverse order; an axis with zero scale cannot be recovered and yields 0
// instead of a division by zero.
Vec3 Transform::InverseTransformPoint(Vec3 world) const {
    const Vec3 s = lossyScale();
    Vec3 v = Rotate(world - position(), -rotation());
    return {s.x != 0 ? v.x / s.x : 0, s.y != 0 ? v.y / s.y : 0, s.z != 0 ? v.z / s.z : 0};
}

Vec3 Transform::position() const { return parent_ ? parent_->TransformPoint(localPosition) : localPosition; }

void Transform::SetPosition(Vec3 world) { localPosition = parent_ ? parent_->InverseTransformPoint(world) : world; }

Vec3 Transform::lossyScale() const {
    if (!parent_) return localScale;
    const Vec3 p = parent_->lossyScale();
    return {p.x * localScale.x, p.y * localScale.y, p.z * localScale.z};
}

float Transform::rotation() const { return parent_ ? parent_->rotation() + localRotation : localRotation; }

bool Transform::IsChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &other) return true;
    return false;
}

// Takes the transform out of its list without putting it in another; SetParent does that next.
void Transform::Detach() {
    SceneObject::ShapeChanged();
    if (parent_) {
        std::erase(parent_->children_, this);
        parent_ = nullptr;
    } else if (owner_->scene()) {
        owner_->scene()->RemoveRoot(owner_);
    }
}

bool Transform::SetParent(Transform* parent, bool keepWorld) {
    if (parent == parent_) return true;
    if (parent && parent->IsChildOf(*this)) return false;
    // World values must be read before Detach, while the old parents still count.
    const Vec3 world = position();
    const Vec3 worldScale = lossyScale();
    const float worldRot = rotation();
    Detach();
    // A parent in another scene (the persistent set) takes the child with it.
    Scene* target = parent ? parent->owner_->scene() : owner_->scene();
    if (target && target != owner_->scene() && owner_->scene()) {
        // The whole subtree is gathered before any object changes scene; each one's ownership then
        // passes from the old scene to the new.
        std::vector<SceneObject*> moving;
        std::function<void(SceneObject&)> collect = [&](SceneObject& o) {
            moving.push_back(&o);
            for (Transform* c : o.transform().children_) collect(c->gameObject());
        };
        collect(*owner_);
        Scene* from = owner_->scene();
        for (SceneObject* o : moving) {
            auto owned = from->Take(o);
            if (owned) target->Adopt(std::move(owned));
        }
    }
    if (parent) {
        parent_ = parent;
        parent->children_.push_back(this);
    } else if (target) {
        target->AddRoot(owner_);
    }
    if (keepWorld) {
        SetPosition(world);
        const Vec3 ps = parent_ ? parent_->lossyScale() : Vec3{1, 1, 1};
        // Divides out the new parent's scale: world 6 under a parent of 2 gives local 3; under a
        // zero scale it is 0.
        localScale = {ps.x != 0 ? worldScale.x / ps.x : 0, ps.y != 0 ? worldScale.y / ps.y : 0,
                      ps.z != 0 ? worldScale.z / ps.z : 0};
        localRotation = worldRot - (parent_ ? parent_->rotation() : 0);
    }
    SceneObject::ShapeChanged();
    if (Engine* e = Engine::TryCurrent()) e->MarkHierarchyChanged();
    return true;
}

Transform* Transform::GetChild(int i) const {
    if (i < 0 || i >= static_cast<int>(children_.size())) return nullptr;
    return children_[static_cast<size_t>(i)];
}

Transform* Transform::Find(std::string_view childName) const {
    const auto slash = childName.find('/');
    const std::string_view head = childName.substr(0, slash);
    for (Transform* c : children_) {
        if (c->owner_->name != head) continue;
        if (slash == std::string_view::npos) return c;
        // A failed deeper search goes on to the next child of the same name, so "a/b" is found
        // under a second "a".
        if (Transform* deeper = c->Find(childName.substr(slash + 1))) return deeper;
    }
    return nullptr;
}

int Transform::GetSiblingIndex() const {
    const auto& list = parent_ ? parent_->children_ : std::vector<Transform*>{};
    if (parent_) {
        auto it = std::find(list.begin(), list.end(), this);
        return static_cast<int>(it - list.begin());
    }
    if (!owner_->scene()) return 0;
    const auto& roots = owner_->scene()->roots();
    auto it = std::find(roots.begin(), roots.end(), owner_);
    return static_cast<int>(it - roots.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (parent_) {
        auto& list = parent_->children_;
        // Removed first, so the index counts the other siblings: in A, B, C, moving A to 1 gives
        // B, A, C.
        std::erase(list, this);
        index = std::clamp(index, 0, static_cast<int>(list.size()));
        list.insert(list.begin() + index, this);
    } else if (owner_->scene()) {
        owner_->scene()->AddRoot(owner_, std::max(0, index));
    }
    SceneObject::ShapeChanged();
    if (Engine* e = Engine::TryCurrent()) e->MarkHierarchyChanged();
}

// Far past any real list, so the clamp above puts a child at the end.
void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }
void Transform::SetAsFirstSibling() { SetSiblingIndex(0); }
