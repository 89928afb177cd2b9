/*
 * Keeps what outlasts a single scene of the shop: money, reputation, stock, the day's queue and
 * the season's counts. OnCreate claims the one instance and, only for that one, fills the queue,
 * the starting values and the price list. Buying and selling back look up prices in that list, so
 * it has to be built before either can do anything. Operations on money, reputation, stock and the
 * notebook change the value first and then raise `changed`, which is how the screens follow. Steps
 * of the queue, sales records, counts and the change of day raise no signal, so whoever shows
 * those has to look for itself.
 */
#include "game/shop/ShopManager.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ContentLibrary.h"
#include "engine/core/Engine.h"
#include "engine/core/FilePath.h"
#include "engine/core/FirstCopyWins.h"
#include "engine/core/FieldContext.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/TextLabel.h"
#include "game/Saturating.h"
#include "game/content/ItemData.h"
#include "game/flow/LevelChanger.h"
#include "game/presentation/AudioManager.h"
#include "game/shop/Customer.h"

Ref<ShopManager> ShopManager::instance;

void ShopManager::Bind(ClassBinder<ShopManager> b) {
    b.ClassWide("instance", &ShopManager::instance);
    b.Field("materialsNames", &ShopManager::materialsNames);
    b.Field("materialsCostInOrder", &ShopManager::materialsCostInOrder);
    b.State("MaterialsData", &ShopManager::MaterialsData);
    b.Field("specialCust", &ShopManager::specialCust);
    b.Field("moneyText", &ShopManager::moneyText);
    b.Field("robberyChance", &ShopManager::robberyChance);
    b.Field("minReputation", &ShopManager::minReputation);
    b.Field("maxReputation", &ShopManager::maxReputation);
    b.Field("queueLength", &ShopManager::queueLength);
    b.State("money", &ShopManager::money);
    b.State("reputationValue", &ShopManager::reputationValue);
    b.State("materialsInventory", &ShopManager::materialsInventory);
    b.State("HoveredItem", &ShopManager::HoveredItem);
    b.State("npcQueue", &ShopManager::npcQueue);
    b.State("npcQueueIndex", &ShopManager::npcQueueIndex);
    b.State("itemsSold", &ShopManager::itemsSold);
    b.State("day", &ShopManager::day);
    b.State("seasonOver", &ShopManager::seasonOver);
    b.State("itemsMade", &ShopManager::itemsMade);
    b.State("itemsSoldCount", &ShopManager::itemsSoldCount);
    b.State("moneyEarned", &ShopManager::moneyEarned);
    b.State("bestSale", &ShopManager::bestSale);
    b.State("bestSaleItem", &ShopManager::bestSaleItem);
    b.State("raidsWon", &ShopManager::raidsWon);
    b.State("raidsLost", &ShopManager::raidsLost);
    b.State("notebook", &ShopManager::notebook);
    b.State("introducedToday", &ShopManager::introducedToday);
    b.Method("NewSeason", &ShopManager::NewSeason);
    b.Method("UpdateMoney", &ShopManager::UpdateMoney);
    b.Method("incrementMaterials", &ShopManager::incrementMaterials);
    b.Method("decrementMaterials", &ShopManager::decrementMaterials);
    b.Method("ResetInventory", &ShopManager::ResetInventory);
    b.Method("NextCustomer", &ShopManager::NextCustomer);
    b.Method("RobberyCheck", &ShopManager::RobberyCheck);
}

void ShopManager::OnCreate() {
    // Taken before anything can fail, since Where puts this file name into the error messages of
    // the price list.
    if (const Scene* s = gameObject().scene()) sceneFile_ = s->file;
    // A later copy loses only this component: the object it sits on may carry other things of its scene.
    if (ClaimFirstCopy(instance, *this, LaterCopyGoes::ComponentOnly)) {
        BasicQueue();
        money = kStartingMoney;
        reputationValue = kStartingReputation;
        // The list comes before the check, which looks up each item kind's materials in it.
        BuildPriceList();
        CheckItemKindsArePriced();
    }
    SwitchToMenuMusic();
}

void ShopManager::SwitchToMenuMusic() {
    // Every ledger, the first and each later copy, asks for the menu track; a later copy is
    // how a scene that holds one says which music it wants.
    if (AudioManager::instance) AudioManager::instance->ChangeMusic("menu", false);
}

// Keeps a free material apart from an unpriced one: 0 is a valid price, because BuildPriceList
// refuses only negative ones, and an empty result means the name is not in the list.
std::optional<int32_t> ShopManager::PriceOf(const std::string& materialName) const {
    auto it = MaterialsData.find(materialName);
    if (it == MaterialsData.end()) return std::nullopt;
    return it->second;
}

// The returned function looks the price up at each call instead of copying the list, and tests its
// reference to the ledger each time, so it answers "no price" once the ledger is gone. With no
// ledger at all the result is itself empty, so a caller has to test it before calling it.
CraftedItem::PriceList ShopManager::LivePrices() {
    if (!instance) return nullptr;
    return [ledger = instance](const std::string& material) -> std::optional<int32_t> {
        if (!ledger) return std::nullopt;
        return ledger->PriceOf(material);
    };
}

std::string ShopManager::Where(const char* field) const { return FieldContext::Of(*this, sceneFile_, field); }

void ShopManager::BuildPriceList() {
    MaterialsData.clear();
    // A repeated name keeps its first price and a name without a price is left out, so a
    // purchase of it does nothing instead of reading past the list.
    for (size_t i = 0; i < materialsNames.size(); ++i) {
        const std::string& name = materialsNames[i];
        // Names and prices are paired by position. With three names and two prices the third name
        // is logged and left out, while the first two are still sold.
        if (i >= materialsCostInOrder.size()) {
            Log::Error(Where("materialsCostInOrder") + ": no price for material '" + name + "' (" +
                       std::to_string(materialsCostInOrder.size()) + " prices for " +
                       std::to_string(materialsNames.size()) + " names)");
            continue;
        }
        if (materialsCostInOrder[i] < 0) {
            Log::Error(Where("materialsCostInOrder") + ": material '" + name + "' has a negative price");
            continue;
        }
        // emplace leaves an existing entry alone and reports false. Only accepted prices count as
        // first: if a name's first price was negative, a later valid one for the same name is
        // taken.
        if (!MaterialsData.emplace(name, materialsCostInOrder[i]).second)
            Log::Error(Where("materialsNames") + ": material '" + name + "' is named twice; its first price stays");
    }
}

// Only reports: a kind with an unpriced material stays in the content. A material that is missing
// from the list is logged once for each mention in a kind, so each content file to correct is
// named.
void ShopManager::CheckItemKindsArePriced() const {
    auto& content = ContentLibrary::Instance();
    for (const auto& kind : content.All<ItemData>())
        for (const auto& material : kind->materials)
            if (!MaterialsData.count(material)) {
                const std::string file =
                    JoinPath(JoinPath(content.root(), "content"), "items", content.NameOf(kind.get()) + ".json");
                Log::Error(file + ": object 'item:" + content.NameOf(kind.get()) +
                           "', field 'materials': material '" + material + "' has no price in the shop's price list (" +
                           Where("materialsNames") + ")");
            }
}

// --- Money and reputation -----------------------------------------------------------------------

void ShopManager::UpdateMoney(int32_t nmoney) {
    // nmoney is a signed change, not the new balance: 30 with -12 gives 18. There is no floor at
    // zero here, so a caller that spends must first check that the money is there, as
    // incrementMaterials does.
    money = Saturating::Add(money, nmoney);
    ShowMoney();
    changed.Emit(LedgerChange::Money);
}

void ShopManager::ShowMoney() {
    if (moneyText) moneyText->SetText(std::to_string(money));
}

void ShopManager::SetRep(double rep) {
    // A not-a-number would pass through std::clamp unchanged and then spoil each later sum, so a
    // value that is not finite leaves the reputation as it was and raises no signal.
    if (!std::isfinite(rep)) return;
    // std::clamp needs its upper bound to be no lower than its lower one. Should the scene set a
    // minimum of 10 and a maximum of 5, the inner max makes both 10 and the reputation stays at
    // 10.
    reputationValue = std::clamp(rep, minReputation, std::max(minReputation, maxReputation));
    changed.Emit(LedgerChange::Reputation);
}

// Takes a difference where SetRep takes the new value. With the default limits, 95 and a change of
// 10 end at 100, and the surplus 5 is not remembered.
void ShopManager::changeRep(double rep) { SetRep(reputationValue + rep); }

// --- Materials --------------------------------------------------------------------------------

void ShopManager::incrementMaterials(std::string materialName) {
    const auto price = PriceOf(materialName);
    if (!price) {
        Log::Error("ShopManager: material '" + materialName + "' has no price; nothing bought");
        return;
    }
    if (money < *price) return;  // exactly the price is enough
    // The first purchase creates the entry at 0 before adding one. From then on HasStockEntry is
    // true, which lets the shop screen write a number on that material's label.
    int32_t& count = materialsInventory[materialName];
    count = Saturating::Add(count, 1);
    changed.Emit(LedgerChange::Stock);
    // BuildPriceList lets no negative price into the list, so turning the sign here cannot
    // overflow.
    UpdateMoney(-*price);
}

void ShopManager::decrementMaterials(std::string materialName) {
    auto it = materialsInventory.find(materialName);
    if (it == materialsInventory.end()) return;
    it->second = Saturating::Add(it->second, -1);
    changed.Emit(LedgerChange::Stock);
}

void ShopManager::makeItem() {
    if (!HoveredItem) {
        Log::Error("ShopManager: makeItem with no item kind picked");
        return;
    }
    // The stock is not tested here. The caller has to know that StockCovers holds for this kind,
    // as ShopUI::makeItem does through CanConfirm; otherwise the counts go below zero.
    const ItemData& kind = *HoveredItem;
    for (size_t i = 0; i < kind.materials.size(); ++i) {
        // A material without an amount counts as 0. StockCovers and ShopUI::RequirementText read
        // it the same way, and the three must stay alike, or the player is shown or charged
        // something other than what was checked.
        const int32_t amount = i < kind.materialAmount.size() ? kind.materialAmount[i] : 0;
        int32_t& count = materialsInventory[kind.materials[i]];
        count = Saturating::Add(count, -amount);
    }
    changed.Emit(LedgerChange::Stock);
}

void ShopManager::ResetInventory() {
    for (auto& [name, count] : materialsInventory) {
        const auto price = PriceOf(name);
        // Sells the stock back at the full unit price: 3 units at 8 bring in 24. The product is
        // made in 64 bits and clamped, so a huge stock cannot wrap into a loss. Unpriced materials
        // and counts of zero or less bring in nothing.
        if (price && count > 0) UpdateMoney(Saturating::Clamp(static_cast<int64_t>(count) * *price));
        // Set to zero, not erased, so the entry remains and the label shows 0 instead of keeping
        // its old number.
        count = 0;
    }
    changed.Emit(LedgerChange::Stock);
}

int32_t ShopManager::StockOf(const std::string& materialName) const {
    auto it = materialsInventory.find(materialName);
    return it == materialsInventory.end() ? 0 : it->second;
}

// A kind that lists no materials is always covered. A listed material needs a stock entry even if
// its amount is 0, so one never bought makes the answer false.
bool ShopManager::StockCovers(const ItemData& kind) const {
    for (size_t i = 0; i < kind.materials.size(); ++i) {
        auto it = materialsInventory.find(kind.materials[i]);
        const int32_t amount = i < kind.materialAmount.size() ? kind.materialAmount[i] : 0;
        if (it == materialsInventory.end() || it->second < amount) return false;
    }
    return true;
}

// --- The day's queue and the sales record -----------------------------------------------------

void ShopManager::RecordItem(std::shared_ptr<CraftedItem> item) {
    // Stores a copy, so replacing fields of the caller's item later does not rewrite the record. A
    // null item is stored too, as the mark of a customer who bought nothing.
    itemsSold.push_back(item ? std::make_shared<CraftedItem>(*item) : nullptr);
}

void ShopManager::BasicQueue() {
    // A negative length becomes 0 before the cast; as a size_t it would turn into a huge number.
    const size_t wanted = static_cast<size_t>(std::max(queueLength, 0));
    // A shorter cast makes a shorter day; the queue never reads past it.
    std::vector<std::shared_ptr<const CharacterData>> queue;
    for (size_t i = 0; i < wanted && i < specialCust.size(); ++i) queue.push_back(specialCust[i]);
    npcQueue = std::move(queue);
    // The sales record, the place in the queue and the introductions belong to one day, so they
    // start over together with the queue.
    itemsSold = {};
    npcQueueIndex = 0;
    introducedToday.clear();
}

std::shared_ptr<const CharacterData> ShopManager::GetCurrentCharacter() const {
    // Gives null for an empty queue or a place outside it, so callers have to allow for no
    // character. The negative test comes first because the cast would hide the sign.
    if (npcQueueIndex < 0 || static_cast<size_t>(npcQueueIndex) >= npcQueue.size()) return nullptr;
    return npcQueue[static_cast<size_t>(npcQueueIndex)];
}

void ShopManager::NextCustomer() {
    // With three customers, place 1 moves on to 2, and at place 2 the day ends with the newspaper.
    // The place is not moved past the last customer here. An empty queue also ends the day at
    // once.
    if (static_cast<int64_t>(npcQueue.size()) <= static_cast<int64_t>(npcQueueIndex) + 1) {
        FadeTo("NewspaperScene");
        return;
    }
    ++npcQueueIndex;
    SceneObject* o = Engine::Current().FindWithTag("customer");
    Customer* customer = o ? o->GetComponent<Customer>() : nullptr;
    if (customer) customer->SetCharacter(GetCurrentCharacter());
    else Log::Error("ShopManager: no customer tagged \"customer\" to call the next character to");
}

void ShopManager::RobberyCheck() {
    // No raid follows the last customer: of three, only places 0 and 1 can lead to one. The sizes
    // are compared as signed numbers because 0 - 1 in size_t would be huge and let an empty queue
    // through.
    if (static_cast<int64_t>(npcQueueIndex) >= static_cast<int64_t>(npcQueue.size()) - 1) return;
    if (robberyChance <= 0) return;
    // A chance of 1 or more skips the draw and is certain; at 0.35 a draw of 0.35 or above means
    // no raid.
    if (robberyChance < 1 && Random::value() >= robberyChance) return;
    FadeTo("RobberyScene");
}

void ShopManager::FadeTo(const std::string& scene) {
    LevelChanger* changer = LevelChanger::InScene();
    // Without a level changer the scene stays as it is; there is no direct load to fall back on.
    if (!changer) {
        Log::Error("ShopManager: no level changer tagged \"LevelChanger\" to fade to " + scene);
        return;
    }
    changer->FadeToLevel(scene);
}

// --- The day and the season -------------------------------------------------------------------

void ShopManager::CountCraft() { itemsMade = Saturating::Add(itemsMade, 1); }

void ShopManager::CountSale(int32_t price, const CraftedItem& item) {
    itemsSoldCount = Saturating::Add(itemsSoldCount, 1);
    moneyEarned = Saturating::Add(moneyEarned, price);
    // The empty name lets the first sale of a season in even at price 0, which is not above the
    // starting bestSale of 0. Once a kind is named, an equal price does not replace it.
    if (price > bestSale || bestSaleItem.empty()) {
        bestSale = std::max(bestSale, price);
        bestSaleItem = item.data ? item.data->ID : std::string();
    }
}

void ShopManager::CountRaid(bool won) {
    int32_t& count = won ? raidsWon : raidsLost;
    count = Saturating::Add(count, 1);
}

void ShopManager::AdvanceDay(int32_t lastDay) {
    // With a lastDay of 5, day 4 becomes 5, and the next call sets seasonOver and leaves the day
    // at 5. The new day's queue is not filled here; that is BasicQueue's work.
    if (day >= lastDay) {
        seasonOver = true;
        return;
    }
    ++day;
}

void ShopManager::NewSeason() {
    money = kStartingMoney;
    reputationValue = kStartingReputation;
    materialsInventory.clear();
    HoveredItem.reset();
    day = 1;
    seasonOver = false;
    itemsMade = itemsSoldCount = moneyEarned = bestSale = raidsWon = raidsLost = 0;
    bestSaleItem.clear();
    notebook.Clear();
    ResetQueue();
    ResetRecords();
    BasicQueue();
    // The values above were set directly, without UpdateMoney or SetRep, so the label and the
    // signals are brought up to date here. They come last so that a listener reading any part of
    // the ledger finds the new season complete.
    ShowMoney();
    changed.Emit(LedgerChange::Money);
    changed.Emit(LedgerChange::Reputation);
    changed.Emit(LedgerChange::Stock);
    changed.Emit(LedgerChange::Notebook);
}

// --- The notebook ---------------------------------------------------------------------------------

void ShopManager::Note(const std::function<void(Notebook&)>& change) {
    // The signal follows the change, so a reader that looks on hearing it finds the new text. An
    // empty function must not be passed: calling one throws.
    change(notebook);
    changed.Emit(LedgerChange::Notebook);
}

void ShopManager::MarkIntroduced(const std::string& character) {
    // Each name is kept once, however often it is introduced. BasicQueue empties the list for the
    // next day.
    if (!IntroducedToday(character)) introducedToday.push_back(character);
}

bool ShopManager::IntroducedToday(const std::string& character) const {
    return std::find(introducedToday.begin(), introducedToday.end(), character) != introducedToday.end();
}
