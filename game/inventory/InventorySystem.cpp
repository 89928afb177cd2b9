/*
 * Keeps the crafted items and gem counts behind one claimed instance. A craft takes its kind from
 * SelectItem and its points from AddScore, and FinishCrafting turns the two into an item at the
 * end of the vector. FinishCrafting, RemoveItem and ChangeGemAmount emit the changed signal after
 * the data is updated, so listeners read the new state. Code that alters the vector through
 * GetInventory raises no signal.
 */
#include "game/inventory/InventorySystem.h"

#include <algorithm>

#include "engine/core/FirstCopyWins.h"
#include "engine/core/FieldContext.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "game/Saturating.h"

Ref<InventorySystem> InventorySystem::instance;

void InventorySystem::Bind(ClassBinder<InventorySystem> b) {
    b.ClassWide("instance", &InventorySystem::instance);
    b.State("inventory", &InventorySystem::inventory);
    b.State("maxSize", &InventorySystem::maxSize);
    b.State("gemInventory", &InventorySystem::gemInventory);
    b.Field("gemTypes", &InventorySystem::gemTypes);
    b.State("itemType", &InventorySystem::itemType);
    b.State("itemScore", &InventorySystem::itemScore);
    b.State("selectedGem", &InventorySystem::selectedGem);
    b.Field("testItems", &InventorySystem::testItems);
    b.Method("SelectItem", &InventorySystem::SelectItem);
    b.Method("AddScore", &InventorySystem::AddScore);
    b.Method("FinishCrafting", &InventorySystem::FinishCrafting);
    b.Method("RemoveItem", &InventorySystem::RemoveItem);
    b.Method("GenerateRandomItem", &InventorySystem::GenerateRandomItem);
    b.Method("GenerateFullSet", &InventorySystem::GenerateFullSet);
}

void InventorySystem::OnCreate() {
    if (const Scene* s = gameObject().scene()) sceneFile_ = s->file;
    // A later copy leaves here, so the setup and checks below run for the claimed store alone.
    if (!ClaimFirstCopy(instance, *this, LaterCopyGoes::WholeObject)) return;
    inventory.clear();
    CountGems();
    if (testItems.empty()) Log::Error(Where("testItems") + ": needs at least one item kind");
    // A raid's gems are drawn from these kinds.
    if (gemTypes.empty()) Log::Error(Where("gemTypes") + ": needs at least one gem kind");
}

void InventorySystem::OnFirstFrame() {
    itemScore = 0;
    // An empty testItems leaves no kind in progress, and FinishCrafting then refuses until
    // SelectItem gives it one.
    itemType = testItems.empty() ? nullptr : testItems.front();
}

std::string InventorySystem::Where(const char* field) const { return FieldContext::Of(*this, sceneFile_, field); }

void InventorySystem::CountGems() {
    gemInventory.clear();
    // A repeated name is reported and skipped; every other kind still gets its count.
    for (size_t i = 0; i < gemTypes.size(); ++i) {
        const auto& gem = gemTypes[i];
        if (!gem) {
            Log::Error(Where("gemTypes") + ": item " + std::to_string(i) + " is empty");
            continue;
        }
        // emplace keeps an existing entry and reports false in second, so two kinds with one name
        // share a single count of 2, not 4.
        if (!gemInventory.emplace(gem->name, kStartingGems).second)
            Log::Error(Where("gemTypes") + ": gem name '" + gem->name + "' is used twice (item " + std::to_string(i) +
                       "); only the first kind has a count");
    }
}

void InventorySystem::SelectItem(std::shared_ptr<const ItemData> item) { itemType = std::move(item); }

// Overflow of a plain int32_t sum would be undefined, so the addition goes through Saturating.
void InventorySystem::AddScore(int32_t score) { itemScore = Saturating::Add(itemScore, score); }

void InventorySystem::FinishCrafting() {
    if (!itemType) {
        Log::Error("FinishCrafting: no item kind is being crafted");
        return;
    }
    // An unset priceSource passes null to Make. The size limit is not tested here;
    // GenerateRandomItem tests it before calling.
    auto item = CraftedItem::Make(itemType, itemScore, priceSource ? priceSource() : nullptr);
    // When Make returns no item, nothing is stored and no signal is raised.
    if (!item) return;
    inventory.push_back(std::move(item));
    changed.Emit(InventoryChange::ItemAdded);
}

std::shared_ptr<CraftedItem> InventorySystem::GetItemAt(int32_t index) const {
    // The range is checked before the cast to size_t below, which would turn -1 into a huge index.
    if (index < 0 || index >= GetItemCount()) {
        Log::Warning("GetItemAt: no item at index " + std::to_string(index) + " (the inventory holds " +
                     std::to_string(GetItemCount()) + ")");
        return nullptr;
    }
    return inventory[static_cast<size_t>(index)];
}

void InventorySystem::RemoveItem(int32_t index) {
    if (index < 0 || index >= GetItemCount()) {
        Log::Warning("RemoveItem: no item at index " + std::to_string(index) + " (the inventory holds " +
                     std::to_string(GetItemCount()) + ")");
        return;
    }
    // Later items move down one place: taking index 1 out of four puts the old 2 and 3 at 1 and 2.
    // The signal follows the erase so that listeners see the new order.
    inventory.erase(inventory.begin() + index);
    changed.Emit(InventoryChange::ItemRemoved);
}

bool InventorySystem::TakeOut(const std::shared_ptr<CraftedItem>& item) {
    // Shared pointers are compared, so this matches the very object and not another item with
    // equal contents. A null item counts as not found.
    const auto it = item ? std::find(inventory.begin(), inventory.end(), item) : inventory.end();
    if (it == inventory.end()) return false;
    // Removal goes through RemoveItem so that ItemRemoved is raised here too.
    RemoveItem(static_cast<int32_t>(it - inventory.begin()));
    return true;
}

// Counts are found by name, so two GemData objects with the same name read the same count.
int32_t InventorySystem::GetGemAmount(const std::shared_ptr<const GemData>& type) const {
    auto it = type ? gemInventory.find(type->name) : gemInventory.end();
    if (it == gemInventory.end()) {
        Log::Error("GetGemAmount: no count for gem '" + (type ? type->name : std::string()) + "'");
        return 0;
    }
    return it->second;
}

void InventorySystem::ChangeGemAmount(const std::shared_ptr<const GemData>& type, int32_t amount) {
    auto it = type ? gemInventory.find(type->name) : gemInventory.end();
    if (it == gemInventory.end()) {
        Log::Error("ChangeGemAmount: no count for gem '" + (type ? type->name : std::string()) + "'");
        return;
    }
    // The amount is a difference: -1 takes one gem. No lower bound is applied here, so a caller
    // that takes gems checks GetGemAmount first, as InventoryUI::SocketItem does.
    it->second = Saturating::Add(it->second, amount);
    changed.Emit(InventoryChange::Gems);
}

void InventorySystem::GenerateRandomItem() {
    if (GetItemCount() >= maxSize) {
        Log::Info("Inventory Full!!!");
        return;
    }
    if (testItems.empty()) {
        Log::Error(Where("testItems") + ": no test item kinds to make one from");
        return;
    }
    // The draw is used directly as an index, so it relies on Random::Range leaving out its upper
    // bound. The kind and score drawn replace the craft in progress.
    itemType = testItems[static_cast<size_t>(Random::Range(0, static_cast<int>(testItems.size())))];
    itemScore = Random::Range(0, kTopScore);
    const int32_t before = GetItemCount();
    FinishCrafting();
    // FinishCrafting returns nothing, so a grown count is the sign of success. The test also keeps
    // itemType from being read when the drawn entry was null.
    if (GetItemCount() > before) Log::Info("Created " + itemType->ID + " with grade " + std::to_string(itemScore));
}

void InventorySystem::GenerateFullSet() {
    if (GetItemCount() >= 2) {
        Log::Info("Too many items in inventory!!!");
        return;
    }
    // Each pass overwrites the craft in progress, which ends as the last kind with a score of
    // 3000.
    for (const auto& kind : testItems) {
        itemType = kind;
        itemScore = kTopScore;
        FinishCrafting();
    }
    Log::Info("generated perfect set of items");
}
