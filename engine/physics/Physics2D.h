#pragma once
// Queries on the current engine's colliders.
//
//   if (Collider2D* hit = Physics2D::OverlapPoint(Camera::main()->ScreenToWorldPoint(p).xy())) ...
#include <vector>

#include "engine/core/Math.h"

class Collider2D;

class Physics2D {
public:
    // The topmost collider under a world point (triggers included), or null.
    static Collider2D* OverlapPoint(Vec2 world);
    static std::vector<Collider2D*> OverlapPointAll(Vec2 world);
    // The same at a screen point, through the main camera; null without a camera.
    static Collider2D* OverlapScreenPoint(Vec2 screenPixels);
};
