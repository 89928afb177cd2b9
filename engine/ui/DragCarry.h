#pragma once
// What a picture carried under the finger does: while carried it lets touches through, so that
// the drop reaches whatever lies beneath; it follows the finger; put down, it takes touches again.
// Shared by the draggable things of the game (gems, the counter item), which differ only in
// what they carry and where it goes afterwards.
#include "engine/core/Hooks.h"

class Image;
class SceneObject;

class DragCarry {
public:
    // Lets touches through `picture` (may be null) while it is carried.
    static void Lift(Image* picture);
    // Moves `carried` (its RectTransform, if it has one) to the finger.
    static void Follow(SceneObject& carried, const PointerEvent& e);
    // `picture` (may be null) takes touches again.
    static void PutDown(Image* picture);
};
