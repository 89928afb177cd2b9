#pragma once
// The base of the 2D colliders. A collider follows its object's transform; triggers report
// contacts through OnTriggerEnter/OnTriggerExit on every component of both objects (with the
// other collider as the argument). A contact involves at least one trigger.
//
// Scene fields: "isTrigger", "offset" ([x, y] in the object's local space).
#include "engine/core/ClassBinder.h"
#include "engine/core/Component.h"
#include "engine/physics/ColliderShape.h"

class Collider2D : public Component {
public:
    bool isTrigger = false;
    Vec2 offset;

    virtual ColliderShape WorldShape() const = 0;
    bool OverlapPoint(Vec2 world) const { return WorldShape().Contains(world); }

    void OnEnable() override;
    void OnDisable() override;

    static void Bind(ClassBinder<Collider2D> b);
};
