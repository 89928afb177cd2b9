#pragma once
// A place outside the inventory where the inventory screen puts the item it shows on display:
// the shop's counter is one. The screen knows it only by this, so the inventory does not depend
// on the shop that sells from it.
#include <memory>

#include "engine/core/Component.h"
#include "game/inventory/CraftedItem.h"

class ItemStand : public Component {
public:
    // Shows `item` here; the item stays in the inventory until it is sold.
    virtual void SetItem(std::shared_ptr<CraftedItem> item) = 0;
};
