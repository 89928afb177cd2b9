#pragma once
// What every drawn UI element has: a tint with alpha and whether it takes pointer hits.
#include "engine/core/ClassBinder.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"

class RectTransform;

class Graphic : public Component {
public:
    // What the renderer draws for it, known without casting to each kind in turn.
    enum class Kind { Picture, Text };
    virtual Kind kind() const = 0;

    Color color{1, 1, 1, 1};
    bool raycastTarget = true;

    RectTransform* rectTransform() const;
    // The colour it draws with now (a button's pressed or disabled look multiplies in).
    Color drawColor() const { return {color.r * tint.r, color.g * tint.g, color.b * tint.b, color.a * tint.a}; }
    Color tint{1, 1, 1, 1};  // set by the control that owns the look

    static void Bind(ClassBinder<Graphic> b);
};
