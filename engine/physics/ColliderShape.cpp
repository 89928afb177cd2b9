/*
 * Tests circles and rotated boxes against points, each other and rays. Box tests measure along the
 * box's own axes, which must be perpendicular and of unit length, with half sizes that are not
 * negative. Touching counts as overlap.
 */
#include "engine/physics/ColliderShape.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {
float Dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }

// Half the length of a box's shadow on `axis`.
float Projection(const ColliderShape& box, Vec2 axis) {
    return box.half.x * std::fabs(Dot(box.axisX, axis)) + box.half.y * std::fabs(Dot(box.axisY, axis));
}

bool BoxBox(const ColliderShape& a, const ColliderShape& b) {
    const Vec2 d = b.center - a.center;
    // Separating axes: two rectangles are apart exactly when a gap shows along one of their four
    // side directions.
    for (Vec2 axis : {a.axisX, a.axisY, b.axisX, b.axisY})
        if (std::fabs(Dot(d, axis)) > Projection(a, axis) + Projection(b, axis)) return false;
    return true;
}

bool BoxCircle(const ColliderShape& box, const ColliderShape& c) {
    const Vec2 d = c.center - box.center;
    // Clamping finds the box point nearest the circle's centre: with half sizes 1 and the centre
    // at (3, 0) from the box's, it is (1, 0), so radius 2 just touches.
    const float lx = std::clamp(Dot(d, box.axisX), -box.half.x, box.half.x);
    const float ly = std::clamp(Dot(d, box.axisY), -box.half.y, box.half.y);
    const Vec2 closest = box.center + box.axisX * lx + box.axisY * ly;
    const Vec2 e = c.center - closest;
    return Dot(e, e) <= c.radius * c.radius;
}
}  // namespace

bool ColliderShape::Contains(Vec2 p) const {
    const Vec2 d = p - center;
    if (kind == Kind::Circle) return Dot(d, d) <= radius * radius;
    return std::fabs(Dot(d, axisX)) <= half.x && std::fabs(Dot(d, axisY)) <= half.y;
}

bool ColliderShape::Overlaps(const ColliderShape& o) const {
    if (kind == Kind::Circle && o.kind == Kind::Circle) {
        const Vec2 d = o.center - center;
        const float r = radius + o.radius;
        return Dot(d, d) <= r * r;
    }
    if (kind == Kind::Box && o.kind == Kind::Box) return BoxBox(*this, o);
    return kind == Kind::Box ? BoxCircle(*this, o) : BoxCircle(o, *this);
}

void ColliderShape::Bounds(Vec2& min, Vec2& max) const {
    Vec2 ext{radius, radius};
    if (kind == Kind::Box) ext = {Projection(*this, {1, 0}), Projection(*this, {0, 1})};
    min = center - ext;
    max = center + ext;
}

// Returns 0 from inside, -1 for a miss, else the distance to the first hit; dir must have unit
// length.
float ColliderShape::RayDistance(Vec2 origin, Vec2 dir) const {
    if (Contains(origin)) return 0;
    const Vec2 d = origin - center;
    if (kind == Kind::Circle) {
        // |d + t dir|^2 = r^2 with |dir| = 1
        const float b = Dot(d, dir), c = Dot(d, d) - radius * radius;
        const float disc = b * b - c;
        if (disc < 0) return -1;
        // The nearer root; the origin is outside, so a negative one means the circle lies behind.
        const float t = -b - std::sqrt(disc);
        return t >= 0 ? t : -1;
    }
    // Slabs along the box's own axes.
    float tMin = 0, tMax = 3.4e38f;
    const Vec2 axes[2] = {axisX, axisY};
    const float halves[2] = {half.x, half.y};
    for (int i = 0; i < 2; ++i) {
        const float o = Dot(d, axes[i]), v = Dot(dir, axes[i]);
        // Parallel to this pair of sides: the ray misses unless it starts between them.
        if (std::fabs(v) < 1e-12f) {
            if (std::fabs(o) > halves[i]) return -1;
            continue;
        }
        float t1 = (-halves[i] - o) / v, t2 = (halves[i] - o) / v;
        if (t1 > t2) std::swap(t1, t2);
        // The ray is inside the box where both slab intervals overlap; starting tMin at 0 drops
        // boxes behind the origin.
        tMin = std::max(tMin, t1);
        tMax = std::min(tMax, t2);
        if (tMin > tMax) return -1;
    }
    return tMin;
}
