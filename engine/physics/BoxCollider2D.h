#pragma once
// A box collider. Scene fields: "isTrigger", "offset", "size" ([w, h] in local units).
#include "engine/physics/Collider2D.h"

class BoxCollider2D : public Collider2D {
public:
    Vec2 size{1, 1};

    ColliderShape WorldShape() const override;
    static void Bind(ClassBinder<BoxCollider2D> b);
};
