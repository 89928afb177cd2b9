#pragma once
// A picture on a canvas, stretched over its rectangle. fillAmount < 1 shows only the left part
// (a horizontal fill, as progress bars use). Without a sprite it draws a plain rectangle.
// With `slice` > 0 the picture is nine-sliced: its corners (`slice` picture pixels square) keep
// their size (sliceScale reference units per picture pixel) and only the edges and middle
// stretch, so rounded buttons and panels stay round at any size.
#include <memory>

#include "engine/core/Sprite.h"
#include "engine/ui/Graphic.h"

class Image : public Graphic {
public:
    // Page templates (the language buttons, the newspaper's sections) are copied whole.
    static constexpr bool kCopiedByTemplates = true;
    std::shared_ptr<const Sprite> sprite;
    float fillAmount = 1;         // 0..1
    float slice = 0;              // border in picture pixels; 0: plain stretch
    float sliceScale = 1;         // reference units per picture pixel of the border
    bool preserveAspect = false;  // fit the picture inside the rectangle, centred, unstretched

    void SetFillAmount(float f) { fillAmount = Clamp01(f); }
    Kind kind() const override { return Kind::Picture; }

    static void Bind(ClassBinder<Image> b);
};
