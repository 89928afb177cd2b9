#pragma once
// The walk down a canvas that works out each shown element's reference rectangle once on the way
// (instead of up the tree for every element), for visitors that only look: drawing, hit tests,
// layout checks. A template, so that the visits of every element, every frame, are plain calls.
#include "engine/core/Input.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/PointerDispatch.h"
#include "engine/ui/RectTransform.h"

namespace ElementWalk {

// Below a shown element, a child is shown when it is active itself and not being destroyed.
template <class Visit>
void Below(SceneObject& o, Rect parent, Vec2 parentScale, const Visit& visit) {
    RectTransform* rt = RectTransform::Of(o);
    Vec2 scale = parentScale;
    const Rect r = rt ? rt->RectWithin(parent, parentScale, scale) : parent;
    visit(o, rt, r);
    // Not copied (the visitors only look): this walk runs every frame.
    for (Transform* t : o.transform().children()) {
        SceneObject& child = t->gameObject();
        if (child.activeSelf() && !child.destroyRequested()) Below(child, r, scale, visit);
    }
}

// Every shown element of the canvas in draw order (back to front), with its RectTransform (null
// for plain grouping objects) and its reference rectangle. The visitor must not add, remove or
// reorder objects.
template <class Visit>
void OfCanvas(Canvas& canvas, const Visit& visit) {
    if (PointerDispatch::Visible(canvas.gameObject()))
        Below(canvas.gameObject(), Screen::ReferenceRect(), {1, 1}, visit);
}

}  // namespace ElementWalk
