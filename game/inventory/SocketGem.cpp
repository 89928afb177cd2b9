#include "game/inventory/SocketGem.h"

#include "engine/core/Input.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

void SocketGem::OnFirstFrame() { gemImage = gameObject().GetComponentInChildren<Image>(true); }

Image* SocketGem::movableImage() const { return movableGem ? movableGem->GetComponent<Image>() : nullptr; }

void SocketGem::OnDragBegin(PointerEvent&) {
    if (confirmationWindow && confirmationWindow->activeInHierarchy()) return;
    if (!gemImage) gemImage = gameObject().GetComponentInChildren<Image>(true);
    if (gemImage) gemImage->raycastTarget = false;
    if (Image* moving = movableImage()) {
        moving->raycastTarget = false;
        moving->sprite = gemData ? gemData->gemArt : nullptr;
    }
    if (movableGem) movableGem->SetActive(true);
    dragging_ = true;
}

void SocketGem::OnDrag(PointerEvent& e) {
    if (!dragging_ || !movableGem) return;
    if (auto* rt = movableGem->GetComponent<RectTransform>()) rt->SetReferencePosition(Screen::ScreenToReference(e.position));
}

void SocketGem::OnDragEnd(PointerEvent&) {
    dragging_ = false;
    if (gemImage) gemImage->raycastTarget = true;
    if (Image* moving = movableImage()) moving->raycastTarget = true;
    if (movableGem) movableGem->SetActive(false);
}

void SocketGem::Bind(ClassBinder<SocketGem>& b) {
    b.Field("gemData", &SocketGem::gemData);
    b.Field("movableGem", &SocketGem::movableGem);
    b.Field("confirmationWindow", &SocketGem::confirmationWindow);
}
