/*
 * Runs the drag of a gem picture: OnDragBegin lifts and shows the movable copy, OnDrag moves it
 * and OnDragEnd hides it again. The dragging_ flag ties them together, so when the open
 * confirmation window refuses a drag, the moves that follow are ignored.
 */
#include "game/inventory/SocketGem.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/DragCarry.h"
#include "engine/ui/Image.h"

void SocketGem::OnFirstFrame() { gemImage = gameObject().GetComponentInChildren<Image>(true); }

Image* SocketGem::movableImage() const { return movableGem ? movableGem->GetComponent<Image>() : nullptr; }

void SocketGem::OnDragBegin(PointerEvent&) {
    if (confirmationWindow && confirmationWindow->activeInHierarchy()) return;
    // Looked up again in case the first frame found no image.
    if (!gemImage) gemImage = gameObject().GetComponentInChildren<Image>(true);
    DragCarry::Lift(gemImage.get());
    if (Image* moving = movableImage()) {
        DragCarry::Lift(moving);
        // The copy gets this gem's picture before it is made visible below.
        moving->sprite = gemData ? gemData->gemArt : nullptr;
    }
    if (movableGem) movableGem->SetActive(true);
    dragging_ = true;
}

void SocketGem::OnDrag(PointerEvent& e) {
    if (!dragging_ || !movableGem) return;
    DragCarry::Follow(*movableGem, e);
}

void SocketGem::OnDragEnd(PointerEvent&) {
    dragging_ = false;
    DragCarry::PutDown(gemImage.get());
    DragCarry::PutDown(movableImage());
    if (movableGem) movableGem->SetActive(false);
}

void SocketGem::Bind(ClassBinder<SocketGem> b) {
    b.Field("gemData", &SocketGem::gemData);
    b.Field("movableGem", &SocketGem::movableGem);
    b.Field("confirmationWindow", &SocketGem::confirmationWindow);
}
