#pragma once
// A circle collider. Scene fields: "isTrigger", "offset", "radius" (local units; the larger
// scale axis applies).
#include "engine/physics/Collider2D.h"

class CircleCollider2D : public Collider2D {
public:
    float radius = 0.5f;

    ColliderShape WorldShape() const override;
    static void Bind(ClassBinder<CircleCollider2D> b);
};
