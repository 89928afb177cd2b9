/*
 * Draws the inventory store and turns the player's choices into store operations. A tap on an
 * ItemSlot calls ViewItemInfo and then sets currentItemIndex; PlaceItem, SellItem and SocketItem
 * act on the store's item at that index. Two pieces of state work together: viewed_ is the item
 * drawn, and currentItemIndex is the place the store is asked for. Slots and gem counts are
 * redrawn through the store's signal, so an operation that changes the store does not refresh them
 * itself.
 */
#include "game/inventory/InventoryUI.h"

#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextLabel.h"
#include "game/inventory/GemSlot.h"
#include "game/inventory/InventorySystem.h"
#include "game/inventory/ItemSlot.h"
#include "game/inventory/ItemStand.h"

void InventoryUI::OnFirstFrame() {
    currentItemIndex = -1;
    // The screen is drawn once by hand because Listen reports later changes, not what the store
    // already holds.
    ResetDisplay();
    RefreshSlots();
    Listen();
}

void InventoryUI::OnDestroy() { storeChanges_.Stop(); }

void InventoryUI::Listen() {
    InventorySystem* store = InventorySystem::instance.get();
    if (!store) return;
    // The listener holds a Ref and tests it on each call, so it does not act on a screen that is
    // gone. OnDestroy also stops the subscription.
    Ref<InventoryUI> self(this);
    storeChanges_.Listen(*store, store->changed, [self](InventoryChange change) {
        if (!self) return;
        switch (change) {
            // New items go to the end of the store, so currentItemIndex still points at the same
            // item and the view can stay.
            case InventoryChange::ItemAdded: self->RefreshSlots(); return;
            case InventoryChange::ItemRemoved: self->ForgetRemovedItem(); return;
            case InventoryChange::Gems:
                // Socketing changes an item's gem marker as well as a count, so the item slots are
                // redrawn along with the gem rows.
                self->RefreshSlots();
                self->RefreshGemSlots();
                return;
        }
    });
}

// The removed item may have stood before the viewed one, which shifts the index: with index 2
// viewed and index 0 removed, 2 now means another item. The selection is therefore dropped rather
// than corrected.
void InventoryUI::ForgetRemovedItem() {
    RefreshSlots();
    ResetDisplay();
    currentItemIndex = -1;
}

void InventoryUI::OnFrame() {
    // The keys below are developer shortcuts: Space makes the full set and V one random item.
    if (!Application::developerMode() || !InventorySystem::instance || !Input::anyKeyDown()) return;
    if (Input::GetKeyDown(Key::Space)) InventorySystem::instance->GenerateFullSet();
    if (Input::GetKeyDown(Key::V)) InventorySystem::instance->GenerateRandomItem();
}

std::shared_ptr<CraftedItem> InventoryUI::SelectedItem() const {
    InventorySystem* store = InventorySystem::instance.get();
    // The range is tested here because having no selection is normal, while GetItemAt logs a
    // warning for a bad index.
    if (!store || currentItemIndex < 0 || currentItemIndex >= store->GetItemCount()) return nullptr;
    return store->GetItemAt(currentItemIndex);
}

// Both states must agree. ResetDisplay empties viewed_ but leaves currentItemIndex alone, so the
// index by itself does not prove that an item is on view.
bool InventoryUI::IsViewingItem() const { return viewed_ && viewed_ == SelectedItem(); }

void InventoryUI::RefreshSlots() {
    InventorySystem* store = InventorySystem::instance.get();
    const int32_t count = store ? store->GetItemCount() : 0;
    const auto& children = transform().children();
    for (int32_t k = 0; k < kSlots && k < static_cast<int32_t>(children.size()); ++k) {
        ItemSlot* slot = children[static_cast<size_t>(k)]->gameObject().GetComponent<ItemSlot>();
        if (!slot) continue;
        // Slots past the count are given null and so drawn empty: with 2 items, children 2 to 5
        // are cleared. The child's position picks the item while a tap uses the slot's own index
        // field, so the two must match in the scene.
        slot->Set(k < count ? store->GetItemAt(k) : nullptr);
    }
}

void InventoryUI::RefreshGemSlots() {
    if (!gemPanel) return;
    for (Transform* child : gemPanel->transform().children())
        if (GemSlot* slot = child->gameObject().GetComponent<GemSlot>()) slot->Refresh();
}

void InventoryUI::ResetDisplay() {
    viewed_.reset();
    if (itemDisplayName) itemDisplayName->SetText("");
    if (gemEffectImage) gemEffectImage->sprite = emptyGemEffect;
    if (itemImage) itemImage->SetEnabled(false);
    if (gemSocketIndicator) gemSocketIndicator->SetEnabled(false);
    if (socketButton) socketButton->SetActive(false);
    if (sellButton) sellButton->SetActive(false);
}

void InventoryUI::ViewItemInfo(std::shared_ptr<CraftedItem> item) {
    // An item without its kind data has no picture to show, so it is treated like no item.
    if (!item || !item->data) {
        ResetDisplay();
        return;
    }
    viewed_ = item;
    std::string name = item->DisplayName();
    // A socketed gem adds its affixText after the display name, with a space between.
    if (item->gData) name += " " + item->gData->affixText;
    if (itemDisplayName) itemDisplayName->SetText(name);
    if (gemEffectImage) gemEffectImage->sprite = item->gData ? item->gData->backgroundArt : emptyGemEffect;
    if (gemSocketIndicator) gemSocketIndicator->SetEnabled(item->gData != nullptr);
    if (itemImage) {
        itemImage->sprite = item->data->fullArt;
        itemImage->SetEnabled(true);
    }
    if (socketButton) socketButton->SetActive(true);
    if (sellButton) sellButton->SetActive(true);
}

void InventoryUI::PlaceItem() {
    std::shared_ptr<CraftedItem> item = SelectedItem();
    if (!item) return;
    // The counter is looked up on each call and reached through ItemStand, so this screen needs no
    // shop type.
    SceneObject* counter = Engine::Current().FindWithTag("item");
    ItemStand* onCounter = counter ? counter->GetComponent<ItemStand>() : nullptr;
    if (!onCounter) {
        Log::Info("item on counter not found");
        return;
    }
    onCounter->SetItem(item);
}

void InventoryUI::SellItem() {
    // The store's change empties the view and the slots move up.
    if (SelectedItem()) InventorySystem::instance->RemoveItem(currentItemIndex);
}

void InventoryUI::SocketItem() {
    InventorySystem* store = InventorySystem::instance.get();
    std::shared_ptr<CraftedItem> item = SelectedItem();
    if (!store || !item) return;
    const std::shared_ptr<const GemData> gem = store->selectedGem;
    if (!gem) {
        Log::Info("no gem selected");
        return;
    }
    // Counted again here: the question may have been asked before another socketing took the last one.
    if (store->GetGemAmount(gem) <= 0) {
        Log::Info("not enough gems");
        return;
    }
    // The gem is set before the count changes, because the Gems signal redraws the slot markers
    // from the items.
    item->Socket(gem);
    store->ChangeGemAmount(gem, -1);  // the slots' markers and the gem counts follow from the store
    // The signal redraws the slots but not the view, so the name, glow and marker are redrawn
    // here.
    ViewItemInfo(item);
}

void InventoryUI::ShowScreen() {
    if (auto* canvas = gameObject().GetComponentInParent<Canvas>()) canvas->SetEnabled(true);
}

void InventoryUI::HideScreen() {
    if (auto* canvas = gameObject().GetComponentInParent<Canvas>()) canvas->SetEnabled(false);
}

bool InventoryUI::IsShown() const {
    auto* canvas = gameObject().GetComponentInParent<Canvas>();
    // A screen with no canvas above it counts as not shown.
    return canvas && canvas->isActiveAndEnabled();
}

void InventoryUI::ToggleGemPanel() {
    if (gemPanel) gemPanel->SetActive(!gemPanel->activeSelf());
}

void InventoryUI::Bind(ClassBinder<InventoryUI> b) {
    b.Field("itemDisplayName", &InventoryUI::itemDisplayName);
    b.Field("borderImage", &InventoryUI::borderImage);
    b.Field("gemEffectImage", &InventoryUI::gemEffectImage);
    b.Field("itemImage", &InventoryUI::itemImage);
    b.Field("gemSocketIndicator", &InventoryUI::gemSocketIndicator);
    b.Field("gemPanel", &InventoryUI::gemPanel);
    b.Field("socketButton", &InventoryUI::socketButton);
    b.Field("sellButton", &InventoryUI::sellButton);
    b.Field("emptyGemEffect", &InventoryUI::emptyGemEffect);
    b.State("currentItemIndex", &InventoryUI::currentItemIndex);
    b.Method("PlaceItem", &InventoryUI::PlaceItem);
    b.Method("SellItem", &InventoryUI::SellItem);
    b.Method("SocketItem", &InventoryUI::SocketItem);
    b.Method("ShowScreen", &InventoryUI::ShowScreen);
    b.Method("HideScreen", &InventoryUI::HideScreen);
    b.Method("ToggleGemPanel", &InventoryUI::ToggleGemPanel);
}
