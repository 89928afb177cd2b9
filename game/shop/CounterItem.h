#pragma once
// The item lying on the shop counter. The inventory screen puts an item here; the player drags
// it onto the customer, whose drop hook takes it. The counter item only shows the item, follows
// the pointer during a drag and always goes back to its place; the drop target decides the rest.
#include <memory>

#include "engine/core/ClassBinder.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "game/inventory/CraftedItem.h"
#include "game/inventory/ItemStand.h"

class Image;

class CounterItem : public ItemStand {
public:
    Ref<Image> thisImage;               // the object's own image; taken at the first frame
    Vec2 startPos;                      // anchored position where the item rests; taken at the first frame
    std::shared_ptr<CraftedItem> item;  // the same item the inventory holds; may be empty

    // Shows `item` on the counter. The item stays in the inventory until it is sold.
    void SetItem(std::shared_ptr<CraftedItem> newItem) override;
    std::shared_ptr<CraftedItem> GetItem() const { return item; }
    // Empties the counter after a sale: no item, no picture.
    void ClearItem();

    void OnFirstFrame() override;
    void OnDragBegin(PointerEvent& e) override;
    void OnDrag(PointerEvent& e) override;
    void OnDragEnd(PointerEvent& e) override;

    static void Bind(ClassBinder<CounterItem> b);

private:
    Image* image();
};
