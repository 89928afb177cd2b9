/*
 * Shows one item as a picture that can be dragged, and puts the picture back at its resting
 * position when the drag ends, whether or not a drop target took the item.
 */
#include "game/shop/CounterItem.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/DragCarry.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/FirstDaySteps.h"

Image* CounterItem::image() {
    // SetItem may come before the first frame (a screen placing an item at once).
    if (!thisImage) thisImage = gameObject().GetComponent<Image>();
    return thisImage.get();
}

void CounterItem::OnFirstFrame() {
    thisImage = gameObject().GetComponent<Image>();
    if (auto* rt = gameObject().GetComponent<RectTransform>()) startPos = rt->anchoredPosition;
}

// A null item empties the stand: the sprite is cleared, the image is disabled and the first-day
// step is not reported.
void CounterItem::SetItem(std::shared_ptr<CraftedItem> newItem) {
    item = std::move(newItem);
    if (Image* img = image()) {
        img->sprite = item && item->data ? item->data->icon : nullptr;
        img->SetEnabled(item != nullptr);
    }
    if (item) FirstDaySteps::Tell(FirstDayStep::PlaceOnCounter);
}

void CounterItem::ClearItem() {
    item.reset();
    if (Image* img = image()) img->SetEnabled(false);
}

void CounterItem::OnDragBegin(PointerEvent&) {
    // Transparent while carried, so the drop reaches whatever lies under the finger.
    DragCarry::Lift(image());
}

void CounterItem::OnDrag(PointerEvent& e) { DragCarry::Follow(gameObject(), e); }

void CounterItem::OnDragEnd(PointerEvent&) {
    // Only the position is restored here. The item stays set until ClearItem or another SetItem,
    // so a failed drop loses nothing.
    if (auto* rt = gameObject().GetComponent<RectTransform>()) rt->anchoredPosition = startPos;
    DragCarry::PutDown(image());
}

void CounterItem::Bind(ClassBinder<CounterItem> b) {
    b.State("startPos", &CounterItem::startPos);
    b.State("item", &CounterItem::item);
}
