#pragma once
// A screen-space layer of UI over the reference layout (1080 tall, as wide as the screen's shape
// from 4:3 to 21:9), scaled to fill the screen. Its children draw in hierarchy order; canvases draw by sortingOrder (then by the
// order they were enabled). Enabling a canvas shows it; disabling hides it.
#include "engine/core/ClassBinder.h"
#include "engine/core/Component.h"

class Canvas : public Component {
public:
    int sortingOrder = 0;

    void OnEnable() override;
    void OnDisable() override;

    long long enableOrder() const { return enableOrder_; }
    static void Bind(ClassBinder<Canvas> b);

private:
    long long enableOrder_ = 0;
};
