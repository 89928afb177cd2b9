#pragma once
// The shop ledger: one persistent object for the whole run. It holds the instance slot and the
// material price list, the player's money, the shop's reputation, the material stock, the kind
// picked for crafting, the day's customer queue and the record of what each customer bought.
// Memory only: a new run starts it afresh. Screens that show it listen to `changed`.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/ClassBinder.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Signal.h"
#include "game/content/CharacterData.h"
#include "game/content/ItemData.h"
#include "game/inventory/CraftedItem.h"
#include "game/notebook/Notebook.h"

class TextLabel;

// What a change of the ledger touched.
enum class LedgerChange { Money, Reputation, Stock, Notebook };

class ShopManager : public Component {
public:
    // The one live ledger; empty until the first is created. A later copy loses its component.
    static Ref<ShopManager> instance;

    // Raised after each change made through the ledger's operations.
    Signal<LedgerChange> changed;

    // --- Price list ---------------------------------------------------------------------------
    std::vector<std::string> materialsNames;       // purchasable materials, in shop order
    std::vector<int32_t> materialsCostInOrder;     // unit price of materialsNames[i]
    std::map<std::string, int32_t> MaterialsData;  // name -> unit price, built by the creation hook

    // --- Ledger ------------------------------------------------------------------------------
    int32_t money = 30;                                             // the player's gold; sums stop at the 32-bit limits
    double reputationValue = 50;                                    // kept within [minReputation, maxReputation]
    std::map<std::string, int32_t> materialsInventory;              // stock; an entry stays once bought
    std::shared_ptr<const ItemData> HoveredItem;                    // the kind whose materials makeItem takes
    std::vector<std::shared_ptr<const CharacterData>> specialCust;  // set in the scene; at least 3
    std::vector<std::shared_ptr<const CharacterData>> npcQueue;     // the day's queue
    int32_t npcQueueIndex = 0;                                      // the customer at the counter
    std::vector<std::shared_ptr<CraftedItem>> itemsSold;            // one entry per customer served; empty: no sale
    Ref<TextLabel> moneyText;                                       // may be empty or gone

    // --- Tuning, set in the scene -----------------------------------------------------------
    double robberyChance = 0.35;  // chance of a raid after a sale while customers still wait
    double minReputation = 10;    // the shop never sinks so low that nobody would buy
    double maxReputation = 100;
    int32_t queueLength = 3;  // customers a day, the first of specialCust

    // --- The day and the season (persistent like the rest) ----------------------------------
    int32_t day = 1;          // the day being played, from 1
    bool seasonOver = false;  // the last day's paper was read; the next step is a new season
    int32_t itemsMade = 0;    // crafts confirmed this season
    int32_t itemsSoldCount = 0;
    int32_t moneyEarned = 0;   // what the sales brought in
    int32_t bestSale = 0;      // the highest price paid for one item
    std::string bestSaleItem;  // the kind it was
    int32_t raidsWon = 0, raidsLost = 0;
    void CountCraft();
    void CountSale(int32_t price, const CraftedItem& item);
    void CountRaid(bool won);

    // --- The smith's notebook (persistent, saved; cleared by a new season) -------------------
    Notebook notebook;
    std::vector<std::string> introducedToday;  // characters whose introduction was heard today
    // Each change of the notebook goes through these, so its readers hear of it.
    void Note(const std::function<void(Notebook&)>& change);
    void MarkIntroduced(const std::string& character);
    bool IntroducedToday(const std::string& character) const;
    // The day's end: the next day, or the end of the season after `lastDay`.
    void AdvanceDay(int32_t lastDay);
    // A fresh ledger for a new season; the inventory store (items and gems) is not the ledger's.
    void NewSeason();

    static constexpr int32_t kStartingMoney = 30;
    static constexpr double kStartingReputation = 50;

    void OnCreate() override;

    // The unit price of a material, or nothing when the price list has none.
    std::optional<int32_t> PriceOf(const std::string& materialName) const;
    // The live ledger's price list as crafted items take it; empty while there is no ledger.
    static CraftedItem::PriceList LivePrices();

    int32_t GetMoney() const { return money; }
    void UpdateMoney(int32_t nmoney);
    void SetRep(double rep);
    void changeRep(double rep);
    void incrementMaterials(std::string materialName);
    void decrementMaterials(std::string materialName);
    void makeItem();
    void ResetInventory();
    void RecordItem(std::shared_ptr<CraftedItem> item);
    void ResetQueue() { npcQueue.clear(); }
    void ResetRecords() { itemsSold.clear(); }
    void BasicQueue();
    std::shared_ptr<const CharacterData> GetCurrentCharacter() const;
    void NextCustomer();
    void RobberyCheck();

    // Units of a material in stock; 0 for one never bought.
    int32_t StockOf(const std::string& materialName) const;
    bool HasStockEntry(const std::string& materialName) const { return materialsInventory.count(materialName) != 0; }
    // Whether the stock holds every material of a kind in the amount one craft takes.
    bool StockCovers(const ItemData& kind) const;

    static void Bind(ClassBinder<ShopManager> b);

private:
    void BuildPriceList();
    // Every item kind of the content must be able to price its materials here.
    void CheckItemKindsArePriced() const;
    void SwitchToMenuMusic();
    void ShowMoney();
    static void FadeTo(const std::string& scene);
    std::string Where(const char* field) const;
    std::string sceneFile_;  // where the ledger was placed, for error messages
};
