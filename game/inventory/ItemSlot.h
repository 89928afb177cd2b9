#pragma once
// One of the inventory screen's six slots: an item's icon and gem marker; tapping it opens the
// item in the screen's view.
#include <cstdint>
#include <memory>

#include "engine/core/ClassBinder.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "game/inventory/CraftedItem.h"

class Image;

class ItemSlot : public Component {
public:
    Ref<Image> backgroundArt;       // the code does not touch it
    Ref<Image> icon;                // the item's icon; hidden while the slot is empty
    Ref<Image> gemSocketIndicator;  // shown while the slot's item holds a gem
    int32_t index = 0;              // 0..5: the inventory index a tap on this slot selects

    // Shows `item`, or the slot empty when it is null.
    void Set(std::shared_ptr<CraftedItem> item);
    std::shared_ptr<CraftedItem> item() const { return m_item; }
    // Opens the slot's item in the view; bound to the slot's button.
    void SetItemWindow();
    // Removes the store's item at `index` (the screen follows the store). No control uses it.
    void RemoveItem();

    static void Bind(ClassBinder<ItemSlot> b);

private:
    std::shared_ptr<CraftedItem> m_item;
};
