/*
 * Builds a circle collider's world shape afresh from its transform on each call.
 */
#include "engine/physics/CircleCollider2D.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Transform.h"

ColliderShape CircleCollider2D::WorldShape() const {
    const Transform& t = transform();
    ColliderShape s;
    s.kind = ColliderShape::Kind::Circle;
    s.center = t.TransformPoint({offset.x, offset.y, 0}).xy();
    const Vec3 scale = t.lossyScale();
    // The circle stays round under uneven scale: radius 0.5 with scale (2, -3) gives 1.5.
    s.radius = std::fabs(radius) * std::max(std::fabs(scale.x), std::fabs(scale.y));
    return s;
}

void CircleCollider2D::Bind(ClassBinder<CircleCollider2D> b) {
    b.Inherit<Collider2D>();
    b.Field("radius", &CircleCollider2D::radius);
}
