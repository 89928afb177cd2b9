#pragma once
// Queries on the current engine's colliders.
//
//   if (Collider2D* hit = Physics2D::OverlapPoint(Camera::main()->ScreenToWorldPoint(p).xy())) ...
#include <vector>

#include "engine/core/Math.h"

class Collider2D;

struct RaycastHit2D {
    Collider2D* collider = nullptr;
    Vec2 point;          // where the ray meets it (the origin for a point query)
    float distance = 0;  // along the ray
    explicit operator bool() const { return collider != nullptr; }
};

class Physics2D {
public:
    // The topmost collider under a world point (triggers included), or null.
    static Collider2D* OverlapPoint(Vec2 world);
    static std::vector<Collider2D*> OverlapPointAll(Vec2 world);
    // The nearest collider along a ray (triggers included) within `maxDistance`; a zero
    // `direction` asks at the point alone, as OverlapPoint. Ties go to the topmost.
    static RaycastHit2D Raycast(Vec2 origin, Vec2 direction = {}, float maxDistance = 3.4e38f);
    // The same at a screen point, through the main camera; null without a camera.
    static Collider2D* OverlapScreenPoint(Vec2 screenPixels);
};
