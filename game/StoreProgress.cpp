/*
 * Moves the game's state between the live stores (the ShopManager ledger and the InventorySystem)
 * and the plain fields of GameManager. Gather copies the stores out, turning objects into names;
 * Restore looks those names up in the content library and rebuilds the objects, logging and
 * dropping what it cannot find. StartNew resets both stores instead. Each of the three works on
 * whichever store exists at the time, and the last two end with Announce so that listeners read
 * the new values. StoreProgress packs them for GameManager, which therefore needs no direct
 * knowledge of the stores.
 */
#include "game/StoreProgress.h"

#include <algorithm>

#include "engine/core/ContentLibrary.h"
#include "engine/core/Log.h"
#include "game/content/CharacterData.h"
#include "game/content/GemData.h"
#include "game/content/ItemData.h"
#include "game/flow/SaveSystem.h"
#include "game/inventory/InventorySystem.h"
#include "game/shop/ShopManager.h"

namespace {
// Compares the ID exactly and returns the first match, or null, which callers must handle.
std::shared_ptr<const ItemData> KindNamed(const std::string& id) {
    for (const auto& k : ContentLibrary::Instance().All<ItemData>())
        if (k->ID == id) return k;
    return nullptr;
}

std::shared_ptr<const GemData> GemNamed(const std::string& name) {
    for (const auto& g : ContentLibrary::Instance().All<GemData>())
        if (g->name == name) return g;
    return nullptr;
}

// Accepts either the character's own name or the name the content library has for the object, so a
// save may use either.
std::shared_ptr<const CharacterData> CharacterNamed(const std::string& name) {
    auto& content = ContentLibrary::Instance();
    for (const auto& c : content.All<CharacterData>())
        if (c->name == name || content.NameOf(c.get()) == name) return c;
    return nullptr;
}

// Far beyond any season's last day: a larger day number in a file is not a day of a season.
constexpr int32_t kLastDayKept = 1000;

// Only writes the warning; leaving the value out is up to the caller.
void Skip(const std::string& member, const std::string& what) {
    Log::Warning(SaveSystem::SavePath() + ": member '" + member + "': " + what + "; skipped");
}

// A saved item made again; its sale cost is worked out from the price list as when it was made.
std::shared_ptr<CraftedItem> Remake(const itemSaveData& s, const std::string& member) {
    auto kind = KindNamed(s.itemName);
    if (!kind) {
        Skip(member, "unknown item '" + s.itemName + "'");
        return nullptr;
    }
    std::shared_ptr<const GemData> gem;
    if (!s.gemName.empty()) {
        gem = GemNamed(s.gemName);
        // An unknown gem costs the item its gem, not its existence: gem stays null and the item is
        // still made. An unknown kind above gives no item at all.
        if (!gem) Skip(member, "unknown gem '" + s.gemName + "' in a " + s.itemName);
    }
    return CraftedItem::Make(kind, s.itemGrade, ShopManager::LivePrices(), gem);
}

void Announce() {
    // The stores were set as a whole: every screen that shows them looks again.
    if (ShopManager* ledger = ShopManager::instance.get()) {
        ledger->changed.Emit(LedgerChange::Money);
        ledger->changed.Emit(LedgerChange::Reputation);
        ledger->changed.Emit(LedgerChange::Stock);
        ledger->changed.Emit(LedgerChange::Notebook);
    }
    if (InventorySystem* store = InventorySystem::instance.get()) {
        store->changed.Emit(InventoryChange::ItemRemoved);
        store->changed.Emit(InventoryChange::ItemAdded);
        store->changed.Emit(InventoryChange::Gems);
    }
}

// A store that does not exist leaves its GameManager fields as they were, so values gathered
// earlier survive a save made without it.
void Gather(GameManager& m) {
    if (ShopManager* ledger = ShopManager::instance.get()) {
        m.currency = ledger->money;
        m.reputation = ledger->reputationValue;
        m.materialsInventory = ledger->materialsInventory;
        m.customerQueue.clear();
        for (const auto& c : ledger->npcQueue) m.customerQueue.push_back(c ? c->name : std::string());
        m.queueIndex = ledger->npcQueueIndex;
        m.givenItems.clear();
        // A null entry, a customer who got nothing, becomes a blank record so that later sales
        // keep their positions. Restore turns an empty item name back into null.
        for (const auto& item : ledger->itemsSold) m.givenItems.push_back(item ? item->GetSaveData() : itemSaveData{});
        m.pickedKind = ledger->HoveredItem ? ledger->HoveredItem->ID : std::string();
        m.dayCount = ledger->day;
        m.season = {{"over", ledger->seasonOver ? 1 : 0},  {"itemsMade", ledger->itemsMade},
                    {"itemsSold", ledger->itemsSoldCount}, {"moneyEarned", ledger->moneyEarned},
                    {"bestSale", ledger->bestSale},        {"raidsWon", ledger->raidsWon},
                    {"raidsLost", ledger->raidsLost}};
        m.bestSaleItem = ledger->bestSaleItem;
        m.notebook = ledger->notebook;
        m.introducedToday = ledger->introducedToday;
    }
    if (InventorySystem* store = InventorySystem::instance.get()) {
        m.inventorySaveData.clear();
        for (const auto& item : store->inventory)
            if (item) m.inventorySaveData.push_back(item->GetSaveData());
        m.gemInventory = store->gemInventory;
        m.itemType = store->itemType ? store->itemType->ID : std::string();
        m.itemScore = store->itemScore;
    }
}

void Restore(GameManager& m) {
    if (ShopManager* ledger = ShopManager::instance.get()) {
        ledger->money = std::max(0, m.currency);
        // A saved 0 counts as no value and gives the starting reputation.
        ledger->SetRep(m.reputation != 0 ? m.reputation : ShopManager::kStartingReputation);
        ledger->materialsInventory.clear();
        for (const auto& [name, count] : m.materialsInventory) {
            // The price list decides which materials exist: a name without a price is not taken
            // over.
            if (!ledger->PriceOf(name)) Skip("materialsInventory", "unknown material '" + name + "'");
            else ledger->materialsInventory[name] = count;
        }
        // A day outside the season (a damaged or hand-edited file) starts the season over.
        ledger->day = m.dayCount >= 1 && m.dayCount <= kLastDayKept ? m.dayCount : 1;
        // The season's tally (older files have none: the season counts from here on).
        const auto tally = [&](const char* key) {
            // Looks up without inserting. A missing key gives 0 and a negative count is raised to
            // 0, so -5 reads as 0.
            const auto it = m.season.find(key);
            return it == m.season.end() ? 0 : std::max<int32_t>(0, it->second);
        };
        ledger->seasonOver = tally("over") != 0;
        ledger->itemsMade = tally("itemsMade");
        ledger->itemsSoldCount = tally("itemsSold");
        ledger->moneyEarned = tally("moneyEarned");
        ledger->bestSale = tally("bestSale");
        ledger->raidsWon = tally("raidsWon");
        ledger->raidsLost = tally("raidsLost");
        // The name is kept only alongside a best sale above 0.
        ledger->bestSaleItem = ledger->bestSale > 0 ? m.bestSaleItem : std::string();
        ledger->notebook = m.notebook;
        std::erase_if(ledger->notebook.pages, [](const Notebook::Page& page) {
            if (CharacterNamed(page.character)) return false;
            Skip("notebook", "unknown character '" + page.character + "'");
            return true;
        });
        ledger->HoveredItem = m.pickedKind.empty() ? nullptr : KindNamed(m.pickedKind);
        if (!m.pickedKind.empty() && !ledger->HoveredItem) Skip("pickedKind", "unknown item '" + m.pickedKind + "'");

        // Built aside so the ledger's own queue is replaced only if at least one name was
        // recognised.
        std::vector<std::shared_ptr<const CharacterData>> queue;
        for (const auto& name : m.customerQueue) {
            if (auto c = CharacterNamed(name)) queue.push_back(c);
            else Skip("customerQueue", "unknown character '" + name + "'");
        }
        if (queue.empty()) {
            // Nobody to serve would leave an empty shop: the day starts again with its usual queue.
            ledger->BasicQueue();
        } else {
            ledger->npcQueue = std::move(queue);
            ledger->introducedToday = m.introducedToday;
            // The queue is not empty here, so the upper bound is at least 0, as clamp needs. With
            // 3 customers a saved index of 7 becomes 2.
            ledger->npcQueueIndex = std::clamp(m.queueIndex, 0, static_cast<int32_t>(ledger->npcQueue.size()) - 1);
            ledger->itemsSold.clear();
            for (const auto& s : m.givenItems) {
                // One sale at most per customer of the day.
                if (ledger->itemsSold.size() >= ledger->npcQueue.size()) {
                    Skip("givenItems", "more sales than customers in the day's queue");
                    break;
                }
                // Remake may also return null for an unknown item; it is pushed all the same,
                // keeping one place per saved sale.
                ledger->itemsSold.push_back(s.itemName.empty() ? nullptr : Remake(s, "givenItems"));
            }
        }
    }
    if (InventorySystem* store = InventorySystem::instance.get()) {
        store->inventory.clear();
        for (const auto& s : m.inventorySaveData) {
            if (store->FullInventory()) {
                Skip("inventorySaveData",
                     "more items than the inventory holds (" + std::to_string(store->maxSize) + ")");
                break;
            }
            if (auto item = Remake(s, "inventorySaveData")) store->inventory.push_back(std::move(item));
        }
        for (const auto& [name, count] : m.gemInventory) {
            // Uses find, not the index operator, so an unknown name cannot add a new gem to the
            // store.
            auto it = store->gemInventory.find(name);
            if (it == store->gemInventory.end()) Skip("gemInventory", "unknown gem '" + name + "'");
            else it->second = count;
        }
        store->itemType = m.itemType.empty() ? nullptr : KindNamed(m.itemType);
        if (!m.itemType.empty() && !store->itemType) Skip("itemType", "unknown item '" + m.itemType + "'");
        // Falls back to the first test item when nothing was saved or the saved kind is unknown.
        if (!store->itemType && !store->testItems.empty()) store->itemType = store->testItems.front();
        store->itemScore = m.itemScore;
        store->selectedGem = nullptr;
    }
    // Comes last so that listeners find both stores filled in.
    Announce();
}

void StartNew() {
    // A fresh ledger: day 1 of a new season, its tally cleared.
    if (ShopManager* ledger = ShopManager::instance.get()) ledger->NewSeason();
    if (InventorySystem* store = InventorySystem::instance.get()) {
        store->inventory.clear();
        // Resets the counts of gems already in the map; it adds no names.
        for (auto& [name, count] : store->gemInventory) count = InventorySystem::kStartingGems;
        store->itemType = store->testItems.empty() ? nullptr : store->testItems.front();
        store->itemScore = 0;
        store->selectedGem = nullptr;
    }
    Announce();
}
}  // namespace

GameManager::Stores StoreProgress() {
    GameManager::Stores s;
    // A game counts as under way while a ShopManager instance exists, tested at each call.
    s.underWay = [] { return static_cast<bool>(ShopManager::instance); };
    s.gather = Gather;
    s.restore = Restore;
    s.startNew = StartNew;
    return s;
}
