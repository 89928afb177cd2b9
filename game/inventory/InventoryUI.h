#pragma once
// The inventory screen: six item slots (the object's first six children), the view of the item
// last tapped (display name, picture, gem glow and marker, the socket and place-on-counter
// controls) and the gem panel. It shows the inventory store and follows the store's changes (a
// sale takes the item out through the store; the screen hears of it and empties its view).
// Tagged "InventoryCanvas". The screen is shown and hidden through its Canvas, so it stays
// findable while hidden.
#include <cstdint>
#include <memory>

#include "engine/core/ClassBinder.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Sprite.h"
#include "engine/core/Subscription.h"
#include "game/inventory/CraftedItem.h"

class Image;
class TextLabel;
class SceneObject;

class InventoryUI : public Component {
public:
    static constexpr int32_t kSlots = 6;

    Ref<TextLabel> itemDisplayName;
    Ref<Image> borderImage;         // the code does not touch it
    Ref<Image> gemEffectImage;      // the gem's backgroundArt, or emptyGemEffect
    Ref<Image> itemImage;           // the viewed item's fullArt; hidden while nothing is viewed
    Ref<Image> gemSocketIndicator;  // shown while the viewed item holds a gem
    Ref<SceneObject> gemPanel;      // its children with a GemSlot are the gem counts
    Ref<SceneObject> socketButton;  // shown only while an item is viewed
    Ref<SceneObject> sellButton;    // the place-on-counter control; shown only while an item is viewed
    std::shared_ptr<const Sprite> emptyGemEffect;
    int32_t currentItemIndex = -1;  // the store's index of the item last viewed; -1 for none

    void ViewItemInfo(std::shared_ptr<CraftedItem> item);
    void ResetDisplay();
    // Puts the item last viewed on the counter (the object tagged "item", whose component takes
    // items on the counter's behalf); it stays in the inventory until sold.
    void PlaceItem();
    // Takes the item at currentItemIndex out without payment or record. No player control is
    // bound to it: a sale takes its item out through the store.
    void SellItem();
    // Sets the picked gem into the item last viewed and takes one gem of that kind.
    void SocketItem();
    // Whether the view shows an item of the store (what the gem drop needs before it asks).
    bool IsViewingItem() const;
    void RefreshSlots();
    void RefreshGemSlots();

    // The screen's own show and hide controls: its canvas (on this object or above) is switched,
    // so the screen stays findable by its tag while hidden.
    void ShowScreen();
    void HideScreen();
    bool IsShown() const;
    // The socket control: shows or hides the gem panel to drag a gem from.
    void ToggleGemPanel();

    void OnFirstFrame() override;
    void OnFrame() override;
    void OnDestroy() override;

    static void Bind(ClassBinder<InventoryUI> b);

private:
    std::shared_ptr<CraftedItem> SelectedItem() const;
    void Listen();
    // After an item left the store: the slots move up and the view, which may show it, empties.
    void ForgetRemovedItem();
    Subscription storeChanges_;
    std::shared_ptr<CraftedItem> viewed_;  // what the view shows now; empty after ResetDisplay
};
