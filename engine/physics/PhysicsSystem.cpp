/*
 * Keeps the registered colliders, turns their overlaps into trigger calls and answers point
 * queries. Add and Remove change colliders_ and ids_ together. Each update builds the touching
 * pairs afresh, compares them by key with contacts_ and notifies the differences. contacts_ stays
 * sorted by key, which the binary search for new pairs relies on. Hooks may call back into the
 * system, so the update works on copies and checks registration again before using a pair.
 */
#include "engine/physics/PhysicsSystem.h"

#include <algorithm>

#include "engine/core/ClassRegistry.h"
#include "engine/core/PointerSort.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collider2D.h"

namespace {
// Gives a pair one key whichever way round it comes: ids 7 and 3 both ways give 3 in the high half
// and 7 in the low half.
uint64_t KeyOf(uint32_t a, uint32_t b) { return a < b ? (uint64_t{a} << 32 | b) : (uint64_t{b} << 32 | a); }
}  // namespace

void PhysicsSystem::RunStep() { UpdateContacts(); }

bool PhysicsSystem::TakesTouches(const SceneObject& o) {
    // Climbs from the object itself to the root; a disabled or trigger collider does not stop the
    // climb.
    for (const SceneObject* x = &o; x; x = x->transform().parent() ? &x->transform().parent()->gameObject() : nullptr)
        for (Collider2D* c : x->GetComponents<Collider2D>())
            if (!c->isTrigger && Registered(c) && c->isActiveAndEnabled()) return true;
    return false;
}

void PhysicsSystem::Add(Collider2D& c) {
    if (Registered(&c)) return;
    // A collider that is removed and added again gets a new id, so its pairs get new keys.
    ids_[&c] = nextId_++;
    colliders_.push_back(&c);
}

void PhysicsSystem::Remove(Collider2D& c) {
    if (!Registered(&c)) return;
    // Unregistering comes before the hooks below, so a hook that removes the same collider again
    // returns at once.
    ids_.erase(&c);
    std::erase(colliders_, &c);
    // Its contacts end now, while both sides still exist.
    std::vector<Contact> ended;
    std::erase_if(contacts_, [&](const Contact& k) {
        if (k.a != &c && k.b != &c) return false;
        ended.push_back(k);
        return true;
    });
    // The pairs have already left contacts_, so changes to that list made by a hook cannot disturb
    // this loop.
    for (const Contact& k : ended) {
        Notify(*k.a, *k.b, false);
        Notify(*k.b, *k.a, false);
    }
}

void PhysicsSystem::Notify(Collider2D& self, Collider2D& other, bool enter) {
    SceneObject& o = self.gameObject();
    if (o.destroyRequested()) return;
    // Targets are gathered before any hook runs, because a hook may change the object's component
    // list.
    std::vector<Component*> targets;
    for (const auto& c : o.components())
        if (!c->destroyRequestedOrGone() && c->hasHook(enter ? Hook::TriggerEnter : Hook::TriggerExit))
            targets.push_back(c.get());
    for (Component* c : targets) {
        // Asked again here since an earlier hook in this loop may have disabled the component.
        if (!c->isActiveAndEnabled()) continue;
        if (enter) c->OnTriggerEnter(other);
        else c->OnTriggerExit(other);
    }
}

void PhysicsSystem::UpdateContacts() {
    // Broad phase: sweep along x over the world bounds.
    scratch_.clear();
    for (Collider2D* c : colliders_) {
        if (!c->isActiveAndEnabled()) continue;
        Vec2 lo, hi;
        const ColliderShape shape = c->WorldShape();
        shape.Bounds(lo, hi);
        scratch_.push_back({c, {lo.x, lo.y, hi.x, hi.y}, shape});
    }
    // Colliders that start at the same x find each other whichever comes first.
    SortValues(scratch_, [](const Entry& a, const Entry& b) { return a.bounds.minX < b.bounds.minX; });
    found_.clear();
    for (size_t i = 0; i < scratch_.size(); ++i) {
        const Entry& a = scratch_[i];
        // Entries are sorted by minX, so the first one starting past a's right edge ends the
        // search: if a spans 0 to 2, one starting at 1.5 is tested and one at 2.5 stops the loop.
        for (size_t j = i + 1; j < scratch_.size() && scratch_[j].bounds.minX <= a.bounds.maxX; ++j) {
            const Entry& b = scratch_[j];
            // Two solid colliders make no contact; at least one side must be a trigger.
            if (!a.collider->isTrigger && !b.collider->isTrigger) continue;
            if (b.bounds.minY > a.bounds.maxY || b.bounds.maxY < a.bounds.minY) continue;
            if (&a.collider->gameObject() == &b.collider->gameObject()) continue;
            // The exact shape test comes last, after the cheaper checks have thinned out the
            // pairs.
            if (!a.shape.Overlaps(b.shape)) continue;
            const uint32_t ia = ids_[a.collider], ib = ids_[b.collider];
            // The lower id goes first, which fixes which side is notified first.
            Collider2D* first = ia < ib ? a.collider : b.collider;
            Collider2D* second = ia < ib ? b.collider : a.collider;
            found_.push_back({first, second, KeyOf(ia, ib)});
        }
    }
    SortValues(found_, [](const Contact& x, const Contact& y) { return x.key < y.key; });  // one key a pair
    const std::vector<Contact> now = found_;  // hooks below may call back into this system
    const auto inNow = [&](uint64_t key) {
        return std::binary_search(now.begin(), now.end(), Contact{nullptr, nullptr, key},
                                  [](const Contact& x, const Contact& y) { return x.key < y.key; });
    };
    // Exits first, for every pair that no longer touches.
    std::vector<Contact> ended;
    // Disabled colliders were left out of the sweep, so any pair still listed with one ends here
    // too.
    std::erase_if(contacts_, [&](const Contact& k) {
        if (inNow(k.key)) return false;
        ended.push_back(k);
        return true;
    });
    for (const Contact& k : ended) {
        // An earlier exit hook may have removed either side; Registered looks up the address
        // without touching the collider.
        if (Registered(k.a) && Registered(k.b)) {
            Notify(*k.a, *k.b, false);
            Notify(*k.b, *k.a, false);
        }
    }
    // Then enters, for new pairs whose colliders are still there.
    for (const Contact& k : now) {
        // Searched anew for each pair, because hooks can change contacts_ between rounds.
        auto at = std::lower_bound(contacts_.begin(), contacts_.end(), k,
                                   [](const Contact& x, const Contact& y) { return x.key < y.key; });
        if (at != contacts_.end() && at->key == k.key) continue;
        // A skipped pair is not recorded, so a later update that finds it still touching can enter
        // it.
        if (!Registered(k.a) || !Registered(k.b) || !k.a->isActiveAndEnabled() || !k.b->isActiveAndEnabled()) continue;
        // Recorded before the hooks run, so that a Remove from inside one finds the pair and sends
        // its exits.
        contacts_.insert(at, k);
        Notify(*k.a, *k.b, true);
        // The first hook may have removed either collider.
        if (Registered(k.a) && Registered(k.b)) Notify(*k.b, *k.a, true);
    }
}

std::vector<Collider2D*> PhysicsSystem::OverlapPointAll(Vec2 world) const {
    std::vector<Collider2D*> hits;
    for (Collider2D* c : colliders_)
        if (c->isActiveAndEnabled() && c->OverlapPoint(world)) hits.push_back(c);
    SortTopmostFirst(hits);
    return hits;
}

std::vector<Collider2D*> PhysicsSystem::Colliders() const {
    std::vector<Collider2D*> all;
    for (Collider2D* c : colliders_)
        if (c->isActiveAndEnabled()) all.push_back(c);
    SortTopmostFirst(all);
    return all;
}

void PhysicsSystem::SortTopmostFirst(std::vector<Collider2D*>& hits) {
    if (hits.size() < 2) return;
    std::unordered_map<const SceneObject*, int> order;
    if (Engine* e = Engine::TryCurrent()) {
        int n = 0;
        // Numbers objects in hierarchy order, so a higher number means later.
        e->ForEachObject([&](SceneObject& o) { order[&o] = n++; });
    }
    // The picture's sorting order decides first, as in drawing. The renderer belongs to a higher
    // layer, so its field is read through the binding table.
    std::unordered_map<const Collider2D*, int> layer;
    // Each layer is read once here rather than at every comparison; a missing renderer or a
    // non-integer value counts as 0.
    for (Collider2D* c : hits) {
        int v = 0;
        if (Component* r = c->gameObject().GetComponent(std::string_view("SpriteRenderer")); r && r->classInfo())
            if (const FieldInfo* f = r->classInfo()->FindField("sortingOrder"))
                if (const json j = f->write(r); j.is_number_integer()) v = j.get<int>();
        layer[c] = v;
    }
    // Layer 5 goes before layer 0; within a layer, z -1 goes before z 0; at equal z the later
    // object goes first. Two colliders on one object tie and keep the order they were enabled in.
    StableSortBy(hits, [&](Collider2D* a, Collider2D* b) {
        if (layer[a] != layer[b]) return layer[a] > layer[b];
        const float za = a->transform().position().z, zb = b->transform().position().z;
        if (za != zb) return za < zb;
        return order[&a->gameObject()] > order[&b->gameObject()];
    });
}
