/*
 * Builds a box collider's world shape, with unit axes turned by the world rotation, afresh from
 * its transform on each call.
 */
#include "engine/physics/BoxCollider2D.h"

#include <cmath>

#include "engine/core/Transform.h"

ColliderShape BoxCollider2D::WorldShape() const {
    const Transform& t = transform();
    ColliderShape s;
    s.kind = ColliderShape::Kind::Box;
    s.center = t.TransformPoint({offset.x, offset.y, 0}).xy();
    const float rad = t.rotation() * 3.14159265358979f / 180.0f;
    s.axisX = {std::cos(rad), std::sin(rad)};
    s.axisY = {-std::sin(rad), std::cos(rad)};
    const Vec3 scale = t.lossyScale();
    // A mirroring scale must not make a half size negative: size 3 with scale -2 gives 3.
    s.half = {std::fabs(size.x * scale.x) / 2, std::fabs(size.y * scale.y) / 2};
    return s;
}

void BoxCollider2D::Bind(ClassBinder<BoxCollider2D> b) {
    b.Inherit<Collider2D>();
    b.Field("size", &BoxCollider2D::size);
}
