// The rewarded advert on the real shop scene: paid, skipped and failed viewings, the button
// following the advert, and the way out for a player with nothing left to do.
#include <gtest/gtest.h>

#include "GameTestHelpers.h"
#include "engine/services/HouseAdvertOverlay.h"
#include "engine/services/HouseAdvertising.h"
#include "engine/services/Services.h"
#include "engine/ui/Button.h"
#include "engine/ui/TextLabel.h"
#include "game/ads/Ads.h"
#include "game/inventory/InventorySystem.h"

namespace {
struct AdsTest : ::testing::Test {
    Game game = Game::Headless({.seed = 1});

    void Open() {
        ASSERT_EQ(game.Load("ShopScene"), "");
        // Loading the advert takes some frames: the button is off straight after Load, and ten
        // frames are enough to turn it on.
        game.Frames(10);
    }
    Ads& ads() { return *game.FindComponent<Ads>(); }
    bool Pressable() { return ads()._showAdButton->interactable; }
    std::string MoneyLabel() { return game.Find("Money Text")->GetComponent<TextLabel>()->GetText(); }
    HouseAdvertOverlay* Overlay() { return game.FindComponent<HouseAdvertOverlay>(); }
    int LogCount(const std::string& part) {
        int n = 0;
        // Adds 0 or 1 per entry, so an entry counts once however often it holds the text.
        for (const auto& e : Log::Entries()) n += e.text.find(part) != std::string::npos;
        return n;
    }
};
}  // namespace

TEST_F(AdsTest, TheButtonWaitsForAnAdvertThenACompletedViewingPays25) {
    ASSERT_EQ(game.Load("ShopScene"), "");
    EXPECT_FALSE(game.FindComponent<Ads>()->_showAdButton->interactable) << "nothing loaded yet";
    game.Frames(10);
    EXPECT_TRUE(LogHas(LogLevel::Info, "Loading Ad: Rewarded_Android"));
    EXPECT_TRUE(LogHas(LogLevel::Info, "Ad Loaded: Rewarded_Android"));
    ASSERT_TRUE(Pressable());
    // The pay is checked as a difference, so the test does not depend on the money the scene
    // starts with.
    const int32_t before = ShopManager::instance->money;
    game.TapText("Watch an advert (+25 gold)");
    game.Frames(3);
    EXPECT_FALSE(Pressable()) << "one viewing at a time";
    ASSERT_NE(Overlay(), nullptr);
    game.Advance(6);  // the house advert runs five seconds
    EXPECT_EQ(Overlay(), nullptr);
    EXPECT_EQ(ShopManager::instance->money, before + 25);
    EXPECT_EQ(MoneyLabel(), std::to_string(before + 25));
    EXPECT_TRUE(LogHas(LogLevel::Info, Ads::kCompletedLine));
    game.Frames(5);
    EXPECT_TRUE(Pressable()) << "the next advert is ready";
}

TEST_F(AdsTest, ASkippedViewingPaysNothingAndTheNextAdvertLoads) {
    Open();
    const int32_t before = ShopManager::instance->money;
    ads().ShowAd();
    game.Frames(3);
    ASSERT_NE(Overlay(), nullptr);
    // Closing the overlay before the advert has run its five seconds is what makes this a skip.
    Overlay()->Close();
    game.Frames(5);
    EXPECT_EQ(ShopManager::instance->money, before);
    EXPECT_FALSE(LogHas(LogLevel::Info, Ads::kCompletedLine));
    EXPECT_TRUE(Pressable()) << "a skip must not leave the button dead";
}

TEST_F(AdsTest, ACompletedViewingPaysThroughTheLedgerWithoutTheShopScreen) {
    Open();
    const int32_t before = ShopManager::instance->money;
    ads().ShowAd();
    game.Frames(3);
    // The canvas goes while the advert is still up, so the payment has to reach ShopManager
    // without the shop's UI.
    game.engine().Destroy(*game.Find("Shop Canvas"));
    game.Advance(6);
    EXPECT_EQ(ShopManager::instance->money, before + 25);
}

TEST_F(AdsTest, AReportForAnotherPlacementDoesNotEnableTheButton) {
    Open();
    ads().ShowAd();
    game.Frames(1);
    // Calls the handler directly. The button is off because of the viewing, and a report may turn
    // it on only if it names the button's own placement, Rewarded_Android.
    ads().OnAdLoaded("Rewarded_iOS");
    EXPECT_FALSE(Pressable());
}

TEST_F(AdsTest, AFailedLoadIsLoggedAndTriedAgainAfterAWhile) {
    ServiceSettings::Advertising failing;
    failing.failLoading = true;
    failing.gameId = "test";
    // Swapped in before Open(), so the scene's first load already goes to the failing service.
    Services::ReplaceAdvertising(std::make_unique<HouseAdvertising>(failing));
    Open();
    EXPECT_TRUE(LogHas(LogLevel::Info, "Error loading Ad Unit Rewarded_Android: LoadFailed - "));
    EXPECT_FALSE(Pressable());
    // Counted rather than just looked for, because the line of the first try stays in the log. The
    // later count only has to be greater, so the test fixes no exact retry delay, just that one
    // comes within 4 seconds.
    const int tries = LogCount("Loading Ad: ");
    game.Advance(4);
    EXPECT_GT(LogCount("Loading Ad: "), tries);
    EXPECT_FALSE(Pressable());
}

TEST_F(AdsTest, AFailedShowIsLoggedAndTheNextAdvertLoads) {
    Open();
    // Another advert already up makes the service refuse this one.
    Services::Advertising().Show("Rewarded_Android", {});
    ads().ShowAd();
    game.Frames(3);
    EXPECT_TRUE(LogHas(LogLevel::Info, "Error showing Ad Unit Rewarded_Android: AlreadyShowing - "));
    // This overlay belongs to the advert shown directly, not to the refused one. Closing it frees
    // the service, and the 4 seconds give Ads time to have an advert ready again.
    ASSERT_NE(Overlay(), nullptr);
    Overlay()->Close();
    game.Advance(4);
    EXPECT_TRUE(Pressable());
}

TEST_F(AdsTest, APlayerWithNothingToSellCraftOrBuyIsStuck) {
    Open();
    ShopManager& ledger = *ShopManager::instance;
    struct Case {
        int32_t money;
        bool item;
        bool stock;
        bool stuck;
    } cases[] = {
        {6, false, false, true},  // worthless shield and hammer sold: 30 - 13 - 11
        {30, false, false, false},
        {6, true, false, false},
        {6, false, true, false},
    };
    // Each row after the first changes one thing, the money, an item or the stock, and that alone
    // is enough not to be stuck. Both inventories are emptied for each row because they belong to
    // shared instances and would carry over.
    for (const auto& c : cases) {
        ledger.money = c.money;
        InventorySystem::instance->inventory.clear();
        if (c.item) InventorySystem::instance->GenerateRandomItem();
        ledger.materialsInventory.clear();
        if (c.stock) ledger.materialsInventory = {{"Iron", 5}, {"Wood", 5}, {"Steel", 5}, {"Leather", 5}};
        EXPECT_EQ(Ads::PlayerIsStuck(), c.stuck) << c.money << " " << c.item << " " << c.stock;
    }
}
