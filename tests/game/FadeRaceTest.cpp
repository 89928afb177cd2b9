// The end of a day raced by a craft: a fade once begun keeps its scene and the scene it leaves
// takes no press, and nothing takes the player out of the shop while a customer holds the item.
#include <gtest/gtest.h>

#include "SellingTestSupport.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "game/flow/LevelChanger.h"
#include "game/presentation/AudioManager.h"
#include "game/shop/ShopUI.h"

namespace {

class DaysLastSale : public AtTheCounter {
protected:
    // The shop opened again at the day's last customer, the two before served without a sale.
    void SetUp() override {
        AtTheCounter::SetUp();
        ledger->npcQueueIndex = 2;
        ledger->itemsSold = {nullptr, nullptr};
        OpenTheShop();
        if (HasFatalFailure()) return;
        shop = game->FindComponent<ShopUI>();
        ASSERT_TRUE(shop);
        ASSERT_EQ(customer->NPC, ledger->npcQueue[2]);
    }
    // Up to the sale's last line, fully shown: one more tap ends the visit.
    void ToTheLastLine() {
        Present("Dagger", 10, 1500, 50);  // Whisper loves daggers
        FinishLines();
        TypeOffer("20");
        for (int i = 0; i < 40; ++i) {
            for (int f = 0; f < 1200 && !typewriter->IsReadyToChange(); ++f) game->Frame();
            if (static_cast<size_t>(customer->speechIndex) >= customer->LinesOf(customer->state).size()) break;
            game->Tap({960, 700});
            game->Frames(3);
        }
        ASSERT_TRUE(customer->isTalking());
        ASSERT_TRUE(customer->HoldsItem());
    }
    // A sword picked with its materials in stock, so that "Yes" would confirm the craft.
    void ReadyACraft() {
        ledger->materialsInventory["Steel"] = 2;
        ledger->materialsInventory["Leather"] = 1;
        game->TapText("Sword");
        game->Frames(3);
        ASSERT_TRUE(shop->yesButtonChecker->interactable);
    }
    void ExpectNoCraft() {
        EXPECT_FALSE(shop->craftConfirmed);
        EXPECT_EQ(ledger->StockOf("Steel"), 2);
        EXPECT_EQ(ledger->StockOf("Leather"), 1);
        EXPECT_EQ(ledger->itemsMade, 0);
    }
    Ref<ShopUI> shop;
};

TEST_F(DaysLastSale, ACraftConfirmedBeforeTheLastTapIsRefusedUntilTheSaleEnds) {
    ToTheLastLine();
    ReadyACraft();
    game->TapText("Yes");
    game->Frames(3);
    ExpectNoCraft();
    EXPECT_EQ(shop->noticeText->GetText(), "Finish the sale first!");
    EXPECT_EQ(game->engine().FindWithTag("LevelChanger")->GetComponent<LevelChanger>()->fadeRequests, 0);
    game->Tap({960, 700});  // the last tap: the sale is made and the day ends
    game->Advance(1.5);
    EXPECT_EQ(game->engine().sceneName(), "NewspaperScene");
    ASSERT_EQ(ledger->itemsSold.size(), 3u);
    ASSERT_TRUE(ledger->itemsSold[2]);
    EXPECT_EQ(ledger->itemsSold[2]->data->ID, "Dagger");
}

TEST_F(DaysLastSale, ACraftConfirmedJustAfterTheLastTapFindsTheShopClosing) {
    ToTheLastLine();
    ReadyACraft();
    game->Tap({960, 700});
    game->Frames(3);
    ASSERT_TRUE(game->engine().FindWithTag("LevelChanger")->GetComponent<LevelChanger>()->fading());
    game->TapText("Yes");  // in the half second of the fade
    game->Frames(3);
    game->Tap({960, 700});  // and a stray tap on the counter
    game->Frames(3);
    ExpectNoCraft();
    game->Advance(1.5);
    EXPECT_EQ(game->engine().sceneName(), "NewspaperScene") << "the end of the day is not cancelled";
    EXPECT_EQ(ledger->itemsSold.size(), 3u) << "one record for each of the three customers";
    EXPECT_EQ(ledger->npcQueueIndex, 2);
}

TEST_F(DaysLastSale, NothingLeavesTheShopWhileTheCustomerHoldsTheItem) {
    Present("Dagger", 10, 1500, 50);
    ASSERT_TRUE(customer->HoldsItem());
    ReadyACraft();
    game->TapText("Yes");
    game->Frames(3);
    ExpectNoCraft();
    EXPECT_EQ(game->engine().sceneName(), "ShopScene");
}

TEST(Music, TheForgeTrackCarriesIntoTheGrindstone) {
    Game game = Game::Headless({.seed = 2});
    ASSERT_EQ(game.Load("ShopScene"), "");
    game.Frame();
    auto music = [&] { return game.State()["persistent"]["AudioManager"]["currMusicPlaying"]; };
    EXPECT_EQ(music(), "menu");
    ASSERT_EQ(game.Load("ForgingScene"), "");
    game.Frames(3);
    EXPECT_EQ(music(), "forge");
    AudioSource& forge = *AudioManager::instance->musicSources.at(static_cast<size_t>(AudioManager::MusicTrack::Forge));
    ASSERT_TRUE(forge.isPlaying());
    ASSERT_EQ(game.Load("SharpeningV2"), "");
    game.Frames(30);
    EXPECT_EQ(music(), "forge") << "no ledger copy in the grindstone's scene to switch it";
    EXPECT_TRUE(forge.isPlaying());
    EXPECT_TRUE(ShopManager::instance) << "the ledger of the shop is still the one";
    ASSERT_EQ(game.Load("ShopScene"), "");
    game.Frames(3);
    EXPECT_EQ(music(), "menu");
}

}  // namespace
