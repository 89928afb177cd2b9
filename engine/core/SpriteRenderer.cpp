/*
 * Works out a sprite's rectangle in world units and adds the renderer to the current engine's
 * sprite system on enable.
 */
#include "engine/core/SpriteRenderer.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/ImageSize.h"
#include "engine/core/SpriteSystem.h"

Vec2 SpriteRenderer::worldSize() const {
    Vec2 s = size;
    // Only 0 by 0 takes the image's size: 200 by 50 pixels at 100 per unit gives 2 by 0.5.
    if (s.x == 0 && s.y == 0) {
        const float ppu = pixelsPerUnit > 0 ? pixelsPerUnit : 100;
        if (sprite)
            if (auto px = PngSize(sprite->file))
                s = {static_cast<float>(px->width) / ppu, static_cast<float>(px->height) / ppu};
        // Without a sprite or a readable PNG size, one unit square stands in.
        if (s.x == 0) s = {1, 1};
    }
    const Vec3 ls = transform().lossyScale();
    return {s.x * std::abs(ls.x), s.y * std::abs(ls.y)};
}

Rect SpriteRenderer::worldRect() const {
    const Vec2 s = worldSize();
    const Vec3 p = transform().position();
    // Pivot is a fraction of the size: width 2, pivot 0.5 and position 10 start at 9.
    return {p.x - s.x * pivot.x, p.y - s.y * pivot.y, s.x, s.y};
}

void SpriteRenderer::OnEnable() {
    if (Engine* e = Engine::TryCurrent()) e->System<SpriteSystem>().Add(*this);
}

void SpriteRenderer::Bind(ClassBinder<SpriteRenderer> b) {
    b.Field("sprite", &SpriteRenderer::sprite);
    b.Field("color", &SpriteRenderer::color);
    b.Field("sortingOrder", &SpriteRenderer::sortingOrder);
    b.Field("flipX", &SpriteRenderer::flipX);
    b.Field("flipY", &SpriteRenderer::flipY);
    b.Field("size", &SpriteRenderer::size);
    b.Field("pixelsPerUnit", &SpriteRenderer::pixelsPerUnit);
    b.Field("pivot", &SpriteRenderer::pivot);
}
