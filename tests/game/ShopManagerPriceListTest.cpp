/*
 * Checks the shop ledger's price list, which ShopManager builds by pairing a list of material
 * names with a list of prices by position. Most tests put a ledger with hand-written lists into a
 * headless game and then read the resulting map, the logged errors, or what crafting makes of the
 * prices. The later tests load real scenes to check that the first ledger stays the single
 * instance while scenes bring ledgers of their own, and that the state dump shows the same list.
 */
#include "game/shop/ShopManager.h"

#include <gtest/gtest.h>

#include "engine/core/Camera.h"
#include "game/inventory/CraftedItem.h"
#include "tests/game/GameTestHelpers.h"

namespace {

using Prices = std::map<std::string, int32_t>;

// Errors about the ledger's own lists (the real item kinds may add others about their materials).
int LedgerErrors() {
    int n = 0;
    // Searching backwards from position 0 can only match at the start, so this is a prefix test;
    // the resulting bool adds 0 or 1.
    for (const auto& e : Log::Entries())
        n += e.level == LogLevel::Error && e.text.rfind("<memory>: object 'Ledger'", 0) == 0;
    return n;
}

int LedgersAlive(Game& game) {
    int n = 0;
    // Counts components rather than objects, so two ledgers on one object would count as 2.
    game.engine().ForEachObject([&](SceneObject& o) { n += static_cast<int>(o.GetComponents<ShopManager>().size()); });
    return n;
}

TEST(ShopManagerPriceList, EachNameGetsThePriceAtItsPosition) {
    Game game = Game::Headless();
    ShopManager& ledger = MakeLedger(game, {"Iron", "Wood"}, {5, 2});
    EXPECT_EQ(ShopManager::instance.get(), &ledger);
    EXPECT_EQ(ledger.MaterialsData, (Prices{{"Iron", 5}, {"Wood", 2}}));
    EXPECT_EQ(ledger.PriceOf("Wood"), 2);
    // An unlisted name gives no value at all, which keeps it apart from a material that costs 0.
    EXPECT_EQ(ledger.PriceOf("Gold"), std::nullopt);
    EXPECT_TRUE(ledger.gameObject().persistent());
    EXPECT_EQ(LedgerErrors(), 0);
}

TEST(ShopManagerPriceList, ContentThatBreaksTheListIsReportedAndLeftOut) {
    struct Case {
        std::vector<std::string> names;
        std::vector<int32_t> prices;
        Prices list;
        const char* error;  // "" for none
    };
    // A surplus price, the 9 in the second row, is ignored without an error. A name without a
    // price, a repeated name and a negative price each lose only that entry, and the good ones
    // beside them stay.
    const Case cases[] = {
        {{}, {}, {}, ""},
        {{"Iron", "Wood"}, {5, 2, 9}, {{"Iron", 5}, {"Wood", 2}}, ""},
        {{"Iron", "Wood", "Gold"},
         {5, 2},
         {{"Iron", 5}, {"Wood", 2}},
         "field 'materialsCostInOrder': no price for material 'Gold' (2 prices for 3 names)"},
        {{"Iron", "Iron"},
         {5, 7},
         {{"Iron", 5}},
         "field 'materialsNames': material 'Iron' is named twice; its first price stays"},
        {{"Iron", "Wood"},
         {5, -2},
         {{"Iron", 5}},
         "field 'materialsCostInOrder': material 'Wood' has a negative price"},
    };
    for (const auto& c : cases) {
        // Each row needs its own game: within one game a second ledger would lose its component to
        // the first.
        Game game = Game::Headless();
        ShopManager& ledger = MakeLedger(game, c.names, c.prices);
        EXPECT_EQ(ledger.MaterialsData, c.list) << c.error;
        if (*c.error) {
            EXPECT_TRUE(LogHas(LogLevel::Error, std::string("object 'Ledger', component 'ShopManager', ") + c.error))
                << c.error;
            // Exactly one error, so a bad entry is neither passed over nor reported twice.
            EXPECT_EQ(LedgerErrors(), 1) << c.error;
        } else {
            EXPECT_EQ(LedgerErrors(), 0);
        }
    }
}

TEST(ShopManagerPriceList, WithNoMaterialsOnlyKindsWithoutMaterialsCanBeMade) {
    Game game = Game::Headless();
    MakeLedger(game, {}, {});
    // One unpriced material is enough to get null instead of an item. The kind without materials
    // has nothing to look up, so it is made at cost 0.
    EXPECT_EQ(CraftedItem::Make(MakeKind("Iron Bar", {"Iron"}), 0, ShopManager::LivePrices()), nullptr);
    auto plain = CraftedItem::Make(MakeKind("Stick"), 0, ShopManager::LivePrices());
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->Cost, 0);
}

TEST(ShopManagerPriceList, ItemKindMaterialWithoutAPriceIsNamedWithItsFileAndField) {
    Game game = Game::Headless();
    MakeLedger(game, {"Iron", "Steel", "Wood"}, {4, 9, 2});  // no leather
    for (const char* kind : {"Sword", "Dagger", "Shield"}) {
        const std::string file = ContentLibrary::Instance().root() + "/content/items/" + kind + ".json";
        EXPECT_TRUE(LogHas(LogLevel::Error,
                           file + ": object 'item:" + kind +
                               "', field 'materials': material 'Leather' has no price in the shop's price list"))
            << kind;
    }
    EXPECT_FALSE(LogHas(LogLevel::Error, "Axe.json"));
    // One error for each of the three kinds above and none besides, so a further kind that needs
    // leather would change this count.
    EXPECT_EQ(ErrorCount(), 3);
}

TEST(ShopManagerPriceList, LaterLedgerLosesOnlyItsComponent) {
    Game game = Game::Headless();
    ShopManager& first = MakeLedger(game, {"Iron", "Wood"}, {5, 2}, "First");
    SceneObject& o = game.engine().CreateObject("Second");
    // The object stays inactive until both lists are filled, so the component becomes active with
    // its content in place.
    o.InitActive(false);
    auto& second = o.AddComponent<ShopManager>();
    // The camera is a bystander: it shows that only the ledger component goes, not its neighbours
    // or the object.
    o.AddComponent<Camera>();
    second.materialsNames = {"Gold"};
    second.materialsCostInOrder = {100};
    o.SetActive(true);
    game.Frame();
    EXPECT_EQ(ShopManager::instance.get(), &first);
    EXPECT_EQ(first.MaterialsData, (Prices{{"Iron", 5}, {"Wood", 2}}));
    SceneObject* kept = game.Find("Second");
    ASSERT_TRUE(kept) << "the copy's object stays";
    EXPECT_EQ(kept->GetComponent<ShopManager>(), nullptr);
    EXPECT_NE(kept->GetComponent<Camera>(), nullptr);
    EXPECT_FALSE(kept->persistent());
    EXPECT_EQ(LedgersAlive(game), 1);
}

TEST(ShopManagerPriceList, FirstLedgerWinsAcrossRealScenes) {
    Game game = Game::Headless();
    ASSERT_EQ(game.Load("MainMenu"), "");
    game.Frame();
    ShopManager* first = ShopManager::instance.get();
    ASSERT_TRUE(first);
    const Prices list = first->MaterialsData;
    EXPECT_GE(list.size(), 4u);
    // A list built again from the scene's content would put the real price back over this 1.
    first->MaterialsData["Iron"] = 1;  // state the first ledger gathered must survive
    // The shop comes twice, so coming back to a scene already visited is covered too.
    for (const char* scene : {"ShopScene", "ForgingScene", "ShopScene"}) {
        ASSERT_EQ(game.Load(scene), "") << scene;
        game.Frames(2);
        EXPECT_EQ(ShopManager::instance.get(), first) << scene;
        EXPECT_EQ(first->MaterialsData.at("Iron"), 1) << scene;
        EXPECT_EQ(LedgersAlive(game), 1) << scene;
    }
    EXPECT_TRUE(game.engine().scene().FindByName("ShopLedger"))
        << "the shop's own ledger object stays, without its ledger";
    const json dump = game.State()["persistent"]["ShopManager"];
    EXPECT_EQ(dump["MaterialsData"]["Iron"], 1);
    EXPECT_EQ(ErrorCount(), 0);
}

TEST(ShopManagerPriceList, ShopSceneDumpShowsThePriceList) {
    Game game = Game::Headless();
    ASSERT_EQ(game.Load("ShopScene"), "");
    game.Advance(1);
    const json dump = game.State()["persistent"]["ShopManager"];
    ASSERT_TRUE(dump.is_object());
    // Equal sizes mean that no name was dropped as repeated or unpriced, so the loop below can
    // look up each one.
    ASSERT_EQ(dump["materialsNames"].size(), dump["MaterialsData"].size());
    for (size_t i = 0; i < dump["materialsNames"].size(); ++i)
        EXPECT_EQ(dump["MaterialsData"][dump["materialsNames"][i].get<std::string>()], dump["materialsCostInOrder"][i]);
}

}  // namespace
