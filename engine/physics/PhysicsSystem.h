#pragma once
// Works out trigger contacts at FrameStage::Physics: pairs that stopped overlapping get
// OnTriggerExit, then new pairs get OnTriggerEnter, on both objects. A collider that is disabled
// or destroyed while in contact gives its exits at once (while both sides still exist).
#include <cstdint>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Ref.h"

class Collider2D;

class PhysicsSystem : public EngineSystem {
public:
    void RunStage(FrameStage stage) override;
    void Add(Collider2D& c);
    void Remove(Collider2D& c);

    // Works out contacts now (the frame's physics step calls this).
    void UpdateContacts();
    // Every enabled collider containing `world`, topmost first (nearest the camera: lowest z,
    // then the later in the hierarchy).
    std::vector<Collider2D*> OverlapPointAll(Vec2 world) const;
    size_t colliderCount() const { return colliders_.size(); }
    size_t contactCount() const { return contacts_.size(); }

private:
    struct Contact {
        Ref<Collider2D> a, b;
        uint64_t key;
    };
    static void Notify(Collider2D& self, Collider2D& other, bool enter);
    std::vector<Ref<Collider2D>> colliders_;
    std::vector<uint64_t> ids_;  // per collider, parallel to colliders_
    std::vector<Contact> contacts_;  // sorted by key
    uint64_t nextId_ = 1;
};
