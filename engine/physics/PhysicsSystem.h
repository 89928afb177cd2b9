#pragma once
// Works out trigger contacts at FrameStep::TriggerContacts: pairs that stopped overlapping get
// OnTriggerExit, then new pairs get OnTriggerEnter, on both objects. A collider that is disabled
// or destroyed while in contact gives its exits at once (while both sides still exist).
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Ref.h"
#include "engine/physics/ColliderShape.h"

class Collider2D;

struct ColliderShapeBounds {
    float minX, minY, maxX, maxY;
};

class PhysicsSystem : public EngineSystem {
public:
    static constexpr FrameStep kStep = FrameStep::TriggerContacts;
    void RunStep() override;
    // A touch on the object reaches a collider: an enabled one that is not a trigger, on the
    // object or on an object above it (a picture is often the child of what it shows).
    bool TakesTouches(const SceneObject& o) override;
    void Add(Collider2D& c);
    void Remove(Collider2D& c);

    // Works out contacts now (the frame's physics step calls this).
    void UpdateContacts();
    // Every enabled collider containing `world`, topmost first, in the order pictures are drawn:
    // the higher sortingOrder of the object's SpriteRenderer (0 without one), then the lower z,
    // then the later in the hierarchy.
    std::vector<Collider2D*> OverlapPointAll(Vec2 world) const;
    // Every enabled collider, topmost first.
    std::vector<Collider2D*> Colliders() const;
    size_t colliderCount() const { return colliders_.size(); }
    size_t contactCount() const { return contacts_.size(); }

private:
    struct Contact {
        Collider2D* a;
        Collider2D* b;
        uint64_t key;  // the two ids, lower first
    };
    struct Entry {
        Collider2D* collider;
        ColliderShapeBounds bounds;
        ColliderShape shape;
    };
    static void Notify(Collider2D& self, Collider2D& other, bool enter);
    static void SortTopmostFirst(std::vector<Collider2D*>& hits);
    bool Registered(const Collider2D* c) const { return ids_.count(c) != 0; }
    // Colliders are removed in OnDisable, which runs before any is deleted, so these stay valid.
    std::vector<Collider2D*> colliders_;  // in the order they were enabled
    std::unordered_map<const Collider2D*, uint32_t> ids_;
    std::vector<Contact> contacts_;  // the pairs now in contact, by key
    std::vector<Entry> scratch_;
    std::vector<Contact> found_;
    uint32_t nextId_ = 1;
};
