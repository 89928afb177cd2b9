#pragma once
// The world camera: orthographic, looking at its object's position. It shows a region
// `2 * orthographicSize` world units tall and as wide as the screen's layout (4:3 to 21:9), drawn
// into the same area as the canvases.
#include "engine/core/ClassBinder.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"

class Camera : public Component {
public:
    float orthographicSize = 5;  // half the visible height, in world units
    Color backgroundColor{0.12f, 0.10f, 0.09f, 1};

    // The camera of the object tagged "MainCamera", else the first enabled camera; may be null.
    static Camera* main();

    Vec3 ScreenToWorldPoint(Vec2 screenPixels) const;
    Vec2 WorldToScreenPoint(Vec3 world) const;
    // WorldToScreenPoint for the many points of one frame: the camera's place and the screen's
    // shape taken once (the same arithmetic, so the same pixels). Valid while neither moves.
    struct Projection {
        float unitsPerRef;
        Vec3 at;
        float halfWidth;
        Vec2 operator()(Vec3 w) const;
    };
    Projection projection() const;
    // World units per screen pixel.
    float WorldPerPixel() const;

    static void Bind(ClassBinder<Camera> b);
};
