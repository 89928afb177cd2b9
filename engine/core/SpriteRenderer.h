#pragma once
// A picture in the world, at its object's position, scale and rotation. Its size is `size` world
// units when set, else the picture's pixels divided by pixelsPerUnit. Drawn under the canvases,
// lower sortingOrder first.
#include <memory>

#include "engine/core/ClassBinder.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Sprite.h"

class SpriteRenderer : public Component {
public:
    std::shared_ptr<const Sprite> sprite;
    Color color{1, 1, 1, 1};
    int sortingOrder = 0;
    bool flipX = false;
    bool flipY = false;
    Vec2 size;  // world units; {0, 0}: from the picture and pixelsPerUnit
    float pixelsPerUnit = 100;
    Vec2 pivot{0.5f, 0.5f};

    // The world-space size it draws at (picture sizes are read from the PNG header, no GL).
    Vec2 worldSize() const;
    // The drawn rectangle in world units (axis-aligned, before rotation).
    Rect worldRect() const;

    void OnEnable() override;

    static void Bind(ClassBinder<SpriteRenderer> b);
};
