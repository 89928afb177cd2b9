#pragma once
// The inventory store: one persistent object for the whole run, holding the crafted items, the
// gem counts, the craft in progress and the gem picked for socketing. Memory only: nothing of it
// is saved. A later copy in another scene removes its whole object. Screens that show the store
// listen to `changed` rather than being told by whoever changed it.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/ClassBinder.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Signal.h"
#include "game/content/GemData.h"
#include "game/content/ItemData.h"
#include "game/inventory/CraftedItem.h"

// What a change of the store touched.
enum class InventoryChange {
    ItemAdded,
    ItemRemoved,  // an item left the store: a view of it or an index into the store is stale
    Gems,         // a gem count
};

class InventorySystem : public Component {
public:
    static Ref<InventorySystem> instance;  // the one live store

    // Raised after each change made through the store's operations.
    Signal<InventoryChange> changed;
    // Where a finished craft takes its prices from, asked at that moment: the shop's live price
    // list (an empty one while there is none). The game sets it when it registers its classes.
    static inline std::function<CraftedItem::PriceList()> priceSource;

    std::vector<std::shared_ptr<CraftedItem>> inventory;     // oldest first; no entry is empty
    int32_t maxSize = 6;                                     // the count at which it counts as full
    std::map<std::string, int32_t> gemInventory;             // gem name -> count
    std::vector<std::shared_ptr<const GemData>> gemTypes;    // set in the scene; distinct names
    std::shared_ptr<const ItemData> itemType;                // the kind being crafted
    int32_t itemScore = 0;                                   // score of the craft in progress
    std::shared_ptr<const GemData> selectedGem;              // picked for socketing; may be empty
    std::vector<std::shared_ptr<const ItemData>> testItems;  // set in the scene; [0] is the first itemType

    static constexpr int32_t kStartingGems = 2;
    static constexpr int32_t kTopScore = 3000;

    void OnCreate() override;
    void OnFirstFrame() override;

    void SelectItem(std::shared_ptr<const ItemData> item);
    std::shared_ptr<const ItemData> GetCurrentItem() const { return itemType; }
    void AddScore(int32_t score);
    // Turns the craft in progress into an item at the end of the inventory. An item whose kind
    // cannot be priced is not made (the log says why).
    void FinishCrafting();
    // Empty, with a warning, for an index outside the inventory: callers check it.
    std::shared_ptr<CraftedItem> GetItemAt(int32_t index) const;
    void RemoveItem(int32_t index);
    // Takes out this very item, wherever it now stands. False when the store does not hold it.
    bool TakeOut(const std::shared_ptr<CraftedItem>& item);
    int32_t GetItemCount() const { return static_cast<int32_t>(inventory.size()); }
    std::vector<std::shared_ptr<CraftedItem>>& GetInventory() { return inventory; }
    bool FullInventory() const { return GetItemCount() >= maxSize; }
    // A kind outside gemTypes has no count: 0 and an error in the log; nothing changes.
    int32_t GetGemAmount(const std::shared_ptr<const GemData>& type) const;
    void ChangeGemAmount(const std::shared_ptr<const GemData>& type, int32_t amount);

    // Developer operations.
    void GenerateRandomItem();
    void GenerateFullSet();

    static void Bind(ClassBinder<InventorySystem> b);

private:
    void CountGems();
    std::string Where(const char* field) const;
    std::string sceneFile_;  // where the store was placed, for error messages
};
