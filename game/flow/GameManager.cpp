#include "game/flow/GameManager.h"

#include <algorithm>

#include "engine/core/ContentLibrary.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/services/Services.h"
#include "game/content/CharacterData.h"
#include "game/content/GemData.h"
#include "game/content/ItemData.h"
#include "game/flow/MainMenuManager.h"
#include "game/flow/SaveSystem.h"
#include "game/inventory/InventorySystem.h"
#include "game/shop/ShopManager.h"

Ref<GameManager> GameManager::Instance;

namespace {
// 1: collection allowed, 0: declined; no key: never asked.
constexpr const char* kConsentKey = "AnalyticsConsent";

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

std::shared_ptr<const CharacterData> CharacterNamed(const std::string& name) {
    auto& content = ContentLibrary::Instance();
    for (const auto& c : content.All<CharacterData>())
        if (c->name == name || content.NameOf(c.get()) == name) return c;
    return nullptr;
}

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
        if (!gem) Skip(member, "unknown gem '" + s.gemName + "' in a " + s.itemName);
    }
    return CraftedItem::Make(kind, s.itemGrade, gem);
}
}  // namespace

void GameManager::Bind(ClassBinder<GameManager>& b) {
    b.ClassWide("Instance", &GameManager::Instance);
    b.Field("currency", &GameManager::currency);
    b.State("character", &GameManager::character);
    b.State("customerQueue", &GameManager::customerQueue);
    b.State("givenItems", &GameManager::givenItems);
    b.State("queueIndex", &GameManager::queueIndex);
    b.State("dayCount", &GameManager::dayCount);
    b.State("inventorySaveData", &GameManager::inventorySaveData);
    b.State("gemInventory", &GameManager::gemInventory);
    b.State("tracking", &GameManager::tracking);
    b.State("consent", &GameManager::consent);
    b.State("pullFromSave", &GameManager::pullFromSave);
    b.State("reputation", &GameManager::reputation);
    b.State("materialsInventory", &GameManager::materialsInventory);
    b.State("itemType", &GameManager::itemType);
    b.State("itemScore", &GameManager::itemScore);
    b.State("pickedKind", &GameManager::pickedKind);
    b.Method("SaveGame", &GameManager::SaveGame);
    b.Method("LoadGame", &GameManager::LoadGameCall);
    b.Method("FromSave", &GameManager::FromSave);
    b.Method("AutoSave", &GameManager::AutoSave);
}

void GameManager::OnCreate() {
    if (Instance && Instance.get() != this) {
        // Only the component goes: the object may carry other things of its scene.
        Engine::Current().Destroy(*this);
        return;
    }
    Instance = this;
    Engine::Current().DontDestroyOnLoad(gameObject());
    LoadConsent();
    backgroundListener_ = Application::AddBackgroundListener([self = Ref<GameManager>(this)] {
        if (self) self->AutoSave();
    });
}

void GameManager::OnDestroy() {
    if (backgroundListener_) Application::RemoveBackgroundListener(backgroundListener_);
    backgroundListener_ = 0;
}

void GameManager::LoadConsent() {
    auto& prefs = Services::Preferences();
    if (!prefs.HasKey(kConsentKey)) return;
    consent = true;
    tracking = prefs.GetInt(kConsentKey) == 1;
}

void GameManager::SetConsent(bool allowCollection) {
    consent = true;
    tracking = allowCollection;
    auto& prefs = Services::Preferences();
    prefs.SetInt(kConsentKey, allowCollection ? 1 : 0);
    prefs.Save();
}

void GameManager::ForgetConsent() {
    consent = false;
    tracking = false;
    auto& prefs = Services::Preferences();
    prefs.DeleteKey(kConsentKey);
    prefs.Save();
}

// --- Saving -----------------------------------------------------------------------------------

void GameManager::SaveGame() {
    Gather();
    lastSaveWorked_ = SaveSystem::SaveGame(*this);
}

void GameManager::AutoSave() {
    // On the main menu no game is under way (or the one on file is about to be continued).
    Engine* engine = Engine::TryCurrent();
    if (!engine || engine->FindObjectOfType<MainMenuManager>()) return;
    if (!ShopManager::instance) return;
    SaveGame();
}

void GameManager::Gather() {
    if (ShopManager* ledger = ShopManager::instance.get()) {
        currency = ledger->money;
        reputation = ledger->reputationValue;
        materialsInventory = ledger->materialsInventory;
        customerQueue.clear();
        for (const auto& c : ledger->npcQueue) customerQueue.push_back(c ? c->name : std::string());
        queueIndex = ledger->npcQueueIndex;
        givenItems.clear();
        for (const auto& item : ledger->itemsSold) givenItems.push_back(item ? item->GetSaveData() : itemSaveData{});
        pickedKind = ledger->HoveredItem ? ledger->HoveredItem->ID : std::string();
        if (dayCount == 0) dayCount = 1;
    }
    if (InventorySystem* store = InventorySystem::instance.get()) {
        inventorySaveData.clear();
        for (const auto& item : store->inventory)
            if (item) inventorySaveData.push_back(item->GetSaveData());
        gemInventory = store->gemInventory;
        itemType = store->itemType ? store->itemType->ID : std::string();
        itemScore = store->itemScore;
    }
}

// --- Loading ----------------------------------------------------------------------------------

bool GameManager::HasSave() { return SaveSystem::SaveExists(); }

bool GameManager::LoadGame() {
    auto data = SaveSystem::LoadGame();
    if (!data) return false;
    currency = data->currency;
    inventorySaveData = data->inventorySaveData;
    customerQueue = data->customerQueue;
    givenItems = data->givenItems;
    queueIndex = data->queueIndex;
    dayCount = data->dayCount.value_or(1);
    reputation = data->reputation.value_or(0);
    gemInventory = data->gemInventory;
    materialsInventory = data->materialsInventory;
    itemType = data->itemType.value_or("");
    itemScore = data->itemScore.value_or(0);
    pickedKind = data->pickedKind.value_or("");
    // An answer given on this device stays; one only in the file is taken over.
    if (data->consent && *data->consent && !consent) SetConsent(data->tracking.value_or(false));
    return true;
}

void GameManager::LoadGameCall() { LoadGame(); }

void GameManager::FromSave() { pullFromSave = true; }

bool GameManager::ContinueGame() {
    if (!LoadGame()) return false;
    Restore();
    return true;
}

void GameManager::Restore() {
    if (ShopManager* ledger = ShopManager::instance.get()) {
        ledger->money = std::max(0, currency);
        ledger->SetRep(reputation != 0 ? reputation : ShopManager::kStartingReputation);
        ledger->materialsInventory.clear();
        for (const auto& [name, count] : materialsInventory) {
            if (!ledger->PriceOf(name)) Skip("materialsInventory", "unknown material '" + name + "'");
            else ledger->materialsInventory[name] = count;
        }
        ledger->HoveredItem = pickedKind.empty() ? nullptr : KindNamed(pickedKind);
        if (!pickedKind.empty() && !ledger->HoveredItem) Skip("pickedKind", "unknown item '" + pickedKind + "'");

        std::vector<std::shared_ptr<const CharacterData>> queue;
        for (const auto& name : customerQueue) {
            if (auto c = CharacterNamed(name)) queue.push_back(c);
            else Skip("customerQueue", "unknown character '" + name + "'");
        }
        if (queue.empty()) {
            // Nobody to serve would leave an empty shop: the day starts again with its usual queue.
            ledger->BasicQueue();
        } else {
            ledger->npcQueue = std::move(queue);
            ledger->npcQueueIndex = std::clamp(queueIndex, 0, static_cast<int32_t>(ledger->npcQueue.size()) - 1);
            ledger->itemsSold.clear();
            for (const auto& s : givenItems) {
                // One sale at most per customer of the day.
                if (ledger->itemsSold.size() >= ledger->npcQueue.size()) {
                    Skip("givenItems", "more sales than customers in the day's queue");
                    break;
                }
                ledger->itemsSold.push_back(s.itemName.empty() ? nullptr : Remake(s, "givenItems"));
            }
        }
    }
    if (InventorySystem* store = InventorySystem::instance.get()) {
        store->inventory.clear();
        for (const auto& s : inventorySaveData) {
            if (store->FullInventory()) {
                Skip("inventorySaveData", "more items than the inventory holds (" + std::to_string(store->maxSize) + ")");
                break;
            }
            if (auto item = Remake(s, "inventorySaveData")) store->inventory.push_back(std::move(item));
        }
        for (const auto& [name, count] : gemInventory) {
            auto it = store->gemInventory.find(name);
            if (it == store->gemInventory.end()) Skip("gemInventory", "unknown gem '" + name + "'");
            else it->second = count;
        }
        store->itemType = itemType.empty() ? nullptr : KindNamed(itemType);
        if (!itemType.empty() && !store->itemType) Skip("itemType", "unknown item '" + itemType + "'");
        if (!store->itemType && !store->testItems.empty()) store->itemType = store->testItems.front();
        store->itemScore = itemScore;
        store->selectedGem = nullptr;
    }
}

void GameManager::StartNewGame() {
    if (ShopManager* ledger = ShopManager::instance.get()) {
        ledger->money = ShopManager::kStartingMoney;
        ledger->SetRep(ShopManager::kStartingReputation);
        ledger->materialsInventory.clear();
        ledger->HoveredItem = nullptr;
        ledger->BasicQueue();
    }
    if (InventorySystem* store = InventorySystem::instance.get()) {
        store->inventory.clear();
        for (auto& [name, count] : store->gemInventory) count = InventorySystem::kStartingGems;
        store->itemType = store->testItems.empty() ? nullptr : store->testItems.front();
        store->itemScore = 0;
        store->selectedGem = nullptr;
    }
    dayCount = 1;
    pullFromSave = false;
    SaveGame();
}
