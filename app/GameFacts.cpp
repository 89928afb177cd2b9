/*
 * Copies the state of a running game into plain values. One walk over the active objects finds the
 * pause menu, the fade and the item on the counter; the rest comes from the two stores, reached
 * through their static instances. A store that does not exist leaves its flag false and its fields
 * at their defaults, so look at the flag before trusting the numbers.
 */
#include "app/GameFacts.h"

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "game/flow/LevelChanger.h"
#include "game/flow/SaveMenu.h"
#include "game/inventory/InventorySystem.h"
#include "game/shop/CounterItem.h"
#include "game/shop/ShopManager.h"

namespace {
ItemFact FactOf(const CraftedItem& item) {
    ItemFact f;
    // The address of the live item, for telling items apart; operator== ignores it, so two items
    // alike in kind, gem and score compare equal.
    f.identity = &item;
    f.kind = item.data ? item.data->ID : std::string();
    f.gem = item.gData ? item.gData->name : std::string();
    f.score = item.scoreVal;
    return f;
}
}  // namespace

std::string ItemFact::Describe() const {
    // Gives, say, "sword of 80 points with a ruby"; the last part is left out when there is no
    // gem.
    return kind + " of " + std::to_string(score) + " points" + (gem.empty() ? std::string() : " with a " + gem);
}

GameFacts GameFacts::Read(Engine& engine) {
    GameFacts f;
    f.scene = engine.sceneName();
    f.timeScale = Time::timeScale();
    engine.ForEachObject([&](SceneObject& o) {
        // Components on inactive objects are passed over, so a menu counts as paused only if both
        // its own object and its panel are active.
        if (!o.activeInHierarchy()) return;
        if (auto* menu = o.GetComponent<SaveMenu>(); menu && menu->menuPanel && menu->menuPanel->activeInHierarchy())
            f.paused = true;
        if (auto* changer = o.GetComponent<LevelChanger>(); changer && changer->fading()) f.leaving = true;
        if (auto* counter = o.GetComponent<CounterItem>(); counter && counter->GetItem())
            f.counter = FactOf(*counter->GetItem());
    });
    if (const ShopManager* ledger = ShopManager::instance.get()) {
        f.hasLedger = true;
        f.money = ledger->money;
        f.reputation = ledger->reputationValue;
        f.minReputation = ledger->minReputation;
        f.maxReputation = ledger->maxReputation;
        f.day = ledger->day;
        f.seasonOver = ledger->seasonOver;
        f.itemsMade = ledger->itemsMade;
        f.customersServed = ledger->npcQueueIndex;
        f.queueLength = static_cast<int32_t>(ledger->npcQueue.size());
        // An empty entry is kept as nullopt, so positions in the list still match.
        for (const auto& sold : ledger->itemsSold)
            f.sales.push_back(sold ? std::optional<ItemFact>(FactOf(*sold)) : std::nullopt);
        f.materials = ledger->materialsInventory;
    }
    if (const InventorySystem* store = InventorySystem::instance.get()) {
        f.hasStore = true;
        // Here empty slots are dropped, so the size counts real items and positions may differ
        // from the store's.
        for (const auto& item : store->inventory)
            if (item) f.inventory.push_back(FactOf(*item));
        f.gems = store->gemInventory;
    }
    return f;
}
