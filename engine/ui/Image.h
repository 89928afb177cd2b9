#pragma once
// A picture on a canvas, stretched over its rectangle. fillAmount < 1 shows only the left part
// (a horizontal fill, as progress bars use). Without a sprite it draws a plain rectangle.
#include <memory>

#include "engine/core/Sprite.h"
#include "engine/ui/Graphic.h"

class Image : public Graphic {
public:
    std::shared_ptr<const Sprite> sprite;
    float fillAmount = 1;  // 0..1

    void SetFillAmount(float f) { fillAmount = Clamp01(f); }

    static void Bind(ClassBinder<Image>& b);
};
