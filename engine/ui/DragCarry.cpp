/*
 * The three steps of carrying a picture; Lift and PutDown switch raycastTarget.
 */
#include "engine/ui/DragCarry.h"

#include "engine/core/Input.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

void DragCarry::Lift(Image* picture) {
    if (picture) picture->raycastTarget = false;
}

void DragCarry::Follow(SceneObject& carried, const PointerEvent& e) {
    // The event holds a screen position, while the transform is placed in reference units.
    if (auto* rt = carried.GetComponent<RectTransform>())
        rt->SetReferencePosition(Screen::ScreenToReference(e.position));
}

void DragCarry::PutDown(Image* picture) {
    if (picture) picture->raycastTarget = true;
}
