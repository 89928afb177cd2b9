#pragma once
// A collider's shape in world space: an oriented box or a circle. Plain geometry.
#include "engine/core/Math.h"

struct ColliderShape {
    enum class Kind { Box, Circle } kind = Kind::Box;
    Vec2 center;
    Vec2 axisX{1, 0}, axisY{0, 1};  // boxes: unit axes
    Vec2 half;                      // boxes: half extents along the axes
    float radius = 0;               // circles

    bool Contains(Vec2 p) const;
    bool Overlaps(const ColliderShape& o) const;
    // Where a ray from `origin` along unit `dir` first meets the shape: the distance along the
    // ray (0 when it starts inside), or a negative value when it misses.
    float RayDistance(Vec2 origin, Vec2 dir) const;
    // World-aligned bounds: min and max corners.
    void Bounds(Vec2& min, Vec2& max) const;
};
