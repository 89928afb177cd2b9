/*
 * Checks how CraftedItem::Make turns a kind, a score and a price list, with an optional gem, into
 * an item, and what that item keeps afterwards. The tests start a headless game and get a ledger
 * from MakeLedger or a loaded scene before calling Make, because LivePrices takes its prices from
 * the shop's ledger. Make works out Cost once, from the prices of that moment, and hands back null
 * when it cannot price a material. Later price changes, gems, copies, save data and the field
 * codec are then checked against the finished item.
 */
#include "game/inventory/CraftedItem.h"

#include <gtest/gtest.h>

#include <limits>
#include <set>

#include "game/inventory/InventorySystem.h"
#include "game/shop/ShopManager.h"
#include "tests/game/GameTestHelpers.h"

namespace {

// A new grade starts at 1000 and another at 2000. There is no lower or upper limit on the score:
// whatever lies below 1000, negatives included, is Crude, and whatever is 2000 or more is
// Masterwork.
TEST(CraftedItem, GradeWordFollowsTheScoreBands) {
    Game game = Game::Headless();
    MakeLedger(game, {}, {});
    const auto kind = MakeKind("Sword");
    struct Case {
        int32_t score;
        const char* word;
    };
    // The rows stand on both sides of each edge, 999 and 1000, then 1999 and 2000, so a comparison
    // that is off by one fails here.
    const Case cases[] = {{std::numeric_limits<int32_t>::min(), "Crude"},
                          {-1, "Crude"},
                          {0, "Crude"},
                          {999, "Crude"},
                          {1000, ""},
                          {1999, ""},
                          {2000, "Masterwork"},
                          {2999, "Masterwork"},
                          {std::numeric_limits<int32_t>::max(), "Masterwork"}};
    for (const auto& c : cases) {
        auto item = CraftedItem::Make(kind, c.score, ShopManager::LivePrices());
        ASSERT_TRUE(item) << c.score;
        EXPECT_EQ(item->GradeWord(), c.word) << c.score;
        EXPECT_EQ(item->DisplayName(), std::string(c.word) + " Sword") << c.score;
    }
}

TEST(CraftedItem, SaleCostAddsEachListedMaterialOnceAtItsUnitPrice) {
    Game game = Game::Headless();
    MakeLedger(game, {"Iron", "Wood"}, {5, 2});
    struct Case {
        std::vector<std::string> materials;
        std::vector<int32_t> amounts;
        int32_t cost;
    };
    // Cost adds one unit price per entry in the materials list. Iron at 5 and Wood at 2 give 7,
    // and a material listed twice counts twice: Wood and Wood make 2 + 2 = 4.
    const Case cases[] = {
        {{}, {}, 0},
        {{"Iron"}, {1}, 5},
        {{"Iron", "Wood"}, {1, 1}, 7},
        {{"Iron", "Wood"}, {10, 30}, 7},  // amounts are what a craft uses, not what it is worth
        {{"Wood", "Wood"}, {1, 1}, 4},
    };
    for (const auto& c : cases) {
        auto item = CraftedItem::Make(MakeKind("Thing", c.materials, c.amounts), 1500, ShopManager::LivePrices());
        ASSERT_TRUE(item);
        EXPECT_EQ(item->Cost, c.cost) << testing::PrintToString(c.materials);
    }
}

// Gold alone already costs the largest int32_t, so adding Iron's 5 would overflow. The sum has to
// stop at the limit instead of wrapping round to a negative cost.
TEST(CraftedItem, SaleCostStopsAtTheLargestWholeNumber) {
    Game game = Game::Headless();
    MakeLedger(game, {"Gold", "Iron"}, {std::numeric_limits<int32_t>::max(), 5});
    auto item = CraftedItem::Make(MakeKind("Crown", {"Gold", "Iron"}), 0, ShopManager::LivePrices());
    ASSERT_TRUE(item);
    EXPECT_EQ(item->Cost, std::numeric_limits<int32_t>::max());
}

TEST(CraftedItem, CostStaysWhenPricesChangeOrAGemIsSet) {
    Game game = Game::Headless();
    ShopManager& ledger = MakeLedger(game, {"Iron", "Wood"}, {5, 2});
    auto item = CraftedItem::Make(MakeKind("Axe", {"Iron", "Wood"}), 2500, ShopManager::LivePrices());
    ASSERT_TRUE(item);
    // LivePrices reads this same ledger, so the new price reaches items made from now on. The axe
    // above keeps 5 + 2 = 7.
    ledger.MaterialsData["Iron"] = 50;
    EXPECT_EQ(item->Cost, 7);
    const auto ruby = MakeGem("Ruby"), sapphire = MakeGem("Sapphire");
    item->Socket(ruby);
    item->Socket(sapphire);  // the second replaces the first
    EXPECT_EQ(item->gData, sapphire);
    EXPECT_EQ(item->Cost, 7);
    EXPECT_EQ(item->scoreVal, 2500);
    // The same kind made again costs 50 + 2 = 52, which shows that the price change did take
    // effect and that only the older item was shielded from it.
    EXPECT_EQ(CraftedItem::Make(MakeKind("Axe", {"Iron", "Wood"}), 0, ShopManager::LivePrices())->Cost, 52)
        << "a new item uses today's prices";
}

TEST(CraftedItem, NewItemWithAGemHoldsIt) {
    Game game = Game::Headless();
    MakeLedger(game, {}, {});
    const auto ruby = MakeGem("Ruby");
    auto item = CraftedItem::Make(MakeKind("Ring"), 10, ShopManager::LivePrices(), ruby);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->gData, ruby);
    EXPECT_EQ(item->scoreVal, 10);
}

// The original gets a new gem, score and cost after the copy is made. The copy must still show the
// old three, while both go on pointing at the same kind.
TEST(CraftedItem, CopyKeepsWhatTheItemHadWhenCopied) {
    Game game = Game::Headless();
    MakeLedger(game, {"Iron"}, {5});
    const auto ruby = MakeGem("Ruby");
    auto item = CraftedItem::Make(MakeKind("Sword", {"Iron"}), 2100, ShopManager::LivePrices(), ruby);
    ASSERT_TRUE(item);
    auto copy = std::make_shared<CraftedItem>(*item);
    item->Socket(MakeGem("Emerald"));
    item->scoreVal = 5;
    item->Cost = 99;
    EXPECT_EQ(copy->data, item->data);
    EXPECT_EQ(copy->gData, ruby);
    EXPECT_EQ(copy->scoreVal, 2100);
    EXPECT_EQ(copy->Cost, 5);
}

TEST(CraftedItem, SaveDataNamesKindGemAndScore) {
    Game game = Game::Headless();
    MakeLedger(game, {}, {});
    auto item = CraftedItem::Make(MakeKind("Dagger"), 1234, ShopManager::LivePrices());
    ASSERT_TRUE(item);
    // GetSaveData describes the item at the moment of the call: the gem set below shows up only in
    // the second call. The score is saved as the plain number, 1234, and not as a grade word.
    itemSaveData bare = item->GetSaveData();
    EXPECT_EQ(bare.itemName, "Dagger");
    EXPECT_EQ(bare.gemName, "");
    EXPECT_EQ(bare.itemGrade, 1234);
    item->Socket(MakeGem("Ruby"));
    EXPECT_EQ(item->GetSaveData().gemName, "Ruby");
}

TEST(CraftedItem, ItemThatCannotBePricedIsNotMade) {
    struct Case {
        const char* scene;  // ShopScene has the ledger, RobberyScene none
        std::vector<std::string> materials;
        bool made;
        const char* logged;
    };
    // Two failures and one success. A material missing from the price list and a missing ledger
    // both stop the item, but a kind without materials needs no prices, so it is made even where
    // there is no ledger.
    const Case cases[] = {
        {"ShopScene",
         {"Iron", "Mithril"},
         false,
         "Cannot make Blade: material 'Mithril' has no price in the shop's price list"},
        {"RobberyScene", {"Iron"}, false, "Cannot make Blade: there is no shop ledger to price its materials"},
        {"RobberyScene", {}, true, ""},
    };
    for (const auto& c : cases) {
        // Each row needs its own game. The ledger lives on across scene changes, so a shared game
        // would carry ShopScene's ledger into the RobberyScene rows.
        Game game = Game::Headless();
        ASSERT_EQ(game.Load(c.scene), "");
        auto item = CraftedItem::Make(MakeKind("Blade", c.materials), 100, ShopManager::LivePrices());
        EXPECT_EQ(item != nullptr, c.made) << c.scene;
        if (c.made) {
            EXPECT_EQ(item->Cost, 0);
        } else {
            EXPECT_TRUE(Log::Contains(c.logged, LogLevel::Error)) << c.logged;
        }
    }
}

TEST(CraftedItem, RealKindsHaveDifferentSaleCosts) {
    Game game = Game::Headless();
    ASSERT_EQ(game.Load("ShopScene"), "");
    game.Frame();
    // A set drops duplicates, so two kinds with the same cost would leave it smaller than
    // testItems and fail the last check.
    std::set<int32_t> costs;
    for (const auto& kind : InventorySystem::instance->testItems) {
        auto item = CraftedItem::Make(kind, 0, ShopManager::LivePrices());
        ASSERT_TRUE(item) << kind->ID;
        EXPECT_GT(item->Cost, 0) << kind->ID;
        costs.insert(item->Cost);
    }
    EXPECT_EQ(costs.size(), InventorySystem::instance->testItems.size());
}

TEST(CraftedItem, DumpsAndReadsBackItsFields) {
    Game game = Game::Headless();
    ASSERT_EQ(game.Load("ShopScene"), "");
    auto sword = ContentLibrary::Instance().Get<ItemData>("Sword");
    auto ruby = ContentLibrary::Instance().Get<GemData>("Ruby");
    auto item = CraftedItem::Make(sword, 2222, ShopManager::LivePrices(), ruby);
    ASSERT_TRUE(item);
    // The kind and the gem are written as references by name, not as their contents. Reading has
    // to find the same library objects again, which is why the pointers are compared below.
    const json written = FieldCodec<std::shared_ptr<CraftedItem>>::Write(item);
    EXPECT_EQ(written["data"], "item:Sword");
    EXPECT_EQ(written["gData"], "gem:Ruby");
    std::shared_ptr<CraftedItem> back;
    ASSERT_EQ(FieldCodec<std::shared_ptr<CraftedItem>>::Read(written, back, FieldContext{}), "");
    EXPECT_EQ(back->data, sword);
    EXPECT_EQ(back->gData, ruby);
    EXPECT_EQ(back->scoreVal, 2222);
    EXPECT_EQ(back->Cost, item->Cost);
    EXPECT_EQ(FieldCodec<std::shared_ptr<CraftedItem>>::Write(nullptr), json(nullptr));
    // An object that holds a score but no kind must not read back with the result the full one
    // gave.
    EXPECT_NE(FieldCodec<std::shared_ptr<CraftedItem>>::Read(json{{"scoreVal", 1}}, back, FieldContext{}), "");
}

}  // namespace
