/*
 * Shows one inventory item and passes a tap on it to the screen. InventoryUI::RefreshSlots hands
 * each slot its item through Set; the slot keeps that pointer so that SetItemWindow can open it
 * later without asking the store. The slot must be a direct child of the object that carries
 * InventoryUI.
 */
#include "game/inventory/ItemSlot.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Image.h"
#include "game/inventory/InventorySystem.h"
#include "game/inventory/InventoryUI.h"

void ItemSlot::Set(std::shared_ptr<CraftedItem> item) {
    m_item = std::move(item);
    if (icon) {
        icon->sprite = m_item && m_item->data ? m_item->data->icon : nullptr;
        icon->SetEnabled(m_item != nullptr);
    }
    if (gemSocketIndicator) gemSocketIndicator->SetEnabled(m_item && m_item->gData);
}

void ItemSlot::SetItemWindow() {
    Transform* parent = transform().parent();
    InventoryUI* screen = parent ? parent->gameObject().GetComponent<InventoryUI>() : nullptr;
    if (!screen) {
        Log::Warning("Item Slot is not on an inventory screen");
        return;
    }
    if (!m_item) {
        screen->ResetDisplay();
        Log::Info("Item Slot has no item");
        return;
    }
    // ViewItemInfo draws the item but does not record its place, so index is stored as well.
    // PlaceItem, SellItem and SocketItem work from that index, not from the item passed here.
    screen->ViewItemInfo(m_item);
    screen->currentItemIndex = index;
}

void ItemSlot::RemoveItem() {
    if (InventorySystem::instance) InventorySystem::instance->RemoveItem(index);
}

void ItemSlot::Bind(ClassBinder<ItemSlot> b) {
    b.Field("backgroundArt", &ItemSlot::backgroundArt);
    b.Field("icon", &ItemSlot::icon);
    b.Field("gemSocketIndicator", &ItemSlot::gemSocketIndicator);
    b.Field("index", &ItemSlot::index);
    b.State("m_item", &ItemSlot::m_item);
    b.Method("SetItemWindow", &ItemSlot::SetItemWindow);
    b.Method("RemoveItem", &ItemSlot::RemoveItem);
}
