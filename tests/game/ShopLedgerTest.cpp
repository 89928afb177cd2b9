// The shop ledger on the real shop scene: money, stock, the day's queue, the raid check and the
// sales record.
#include <gtest/gtest.h>

#include <limits>

#include "app/Game.h"
#include "engine/core/ContentLibrary.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/TextLabel.h"
#include "game/flow/LevelChanger.h"
#include "engine/audio/AudioSource.h"
#include "game/inventory/CraftedItem.h"
#include "game/presentation/AudioManager.h"
#include "game/shop/Customer.h"
#include "game/shop/ShopManager.h"
#include "game/shop/ShopUI.h"

namespace {

// Runs the shop scene headlessly with a fixed seed and calls the ledger's methods directly, then
// reads the results from its public fields and from the customer, shop screen and level changer
// around it. Every test gets its own game, so state set by one does not reach the next. The ledger
// pointer stays good across a reload of the shop, but the other objects belong to the scene, so
// the helpers find them by tag at each call. They dereference what they find, so the shop scene
// must be loaded first.
struct Ledger : ::testing::Test {
    Game game = Game::Headless({.seed = 3});
    ShopManager* ledger = nullptr;

    void SetUp() override {
        ASSERT_EQ(game.Load("ShopScene"), "");
        game.Frame();
        ledger = ShopManager::instance.get();
        ASSERT_NE(ledger, nullptr);
    }
    std::shared_ptr<const CharacterData> Character(const std::string& name) {
        return ContentLibrary::Instance().Get<CharacterData>(name);
    }
    LevelChanger& Changer() { return *game.engine().FindWithTag("LevelChanger")->GetComponent<LevelChanger>(); }
    ShopUI& ShopScreen() { return *game.engine().FindWithTag("ShopCanvas")->GetComponent<ShopUI>(); }
    Customer& TheCustomer() { return *game.engine().FindWithTag("customer")->GetComponent<Customer>(); }
};

TEST_F(Ledger, ANewLedgerOpensTheDay) {
    EXPECT_EQ(ledger->money, 30);
    EXPECT_EQ(ledger->reputationValue, 50);
    EXPECT_TRUE(ledger->materialsInventory.empty());
    EXPECT_EQ(ledger->npcQueueIndex, 0);
    EXPECT_TRUE(ledger->itemsSold.empty());
    // Stops here if the cast is too small, since the loop below indexes the first three of both
    // lists.
    ASSERT_GE(ledger->specialCust.size(), 3u);
    ASSERT_EQ(ledger->npcQueue.size(), 3u);
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(ledger->npcQueue[i], ledger->specialCust[i]);
    EXPECT_EQ(ledger->GetCurrentCharacter(), ledger->specialCust[0]);
    // An exact comparison, which works because the chance is held as a double; a float would not
    // equal this literal.
    EXPECT_EQ(ledger->robberyChance, 0.35);
}

TEST_F(Ledger, ExactlyEnoughMoneyBuysOneUnit) {
    // The price is read from the ledger, not written here, so the test still meets the exact
    // boundary when the price list changes.
    const int32_t steel = *ledger->PriceOf("Steel");
    ledger->money = steel;
    ledger->incrementMaterials("Steel");
    EXPECT_EQ(ledger->money, 0);
    EXPECT_EQ(ledger->StockOf("Steel"), 1);
    ledger->incrementMaterials("Steel");  // refused: money and stock stay
    EXPECT_EQ(ledger->money, 0);
    EXPECT_EQ(ledger->StockOf("Steel"), 1);
}

// The refusal must leave no trace: not even a stock entry of zero is made for the unknown name.
TEST_F(Ledger, AMaterialWithoutAPriceIsNotBought) {
    ledger->incrementMaterials("Mithril");
    EXPECT_EQ(ledger->money, 30);
    EXPECT_FALSE(ledger->HasStockEntry("Mithril"));
}

TEST_F(Ledger, SellingBackReturnsExactlyWhatWasPaid) {
    ledger->incrementMaterials("Iron");
    ledger->incrementMaterials("Steel");
    ledger->incrementMaterials("Steel");
    // Proves that all three purchases went through; had one been refused, getting back to 30 would
    // say less about the refund.
    ASSERT_EQ(ledger->money, 30 - *ledger->PriceOf("Iron") - 2 * *ledger->PriceOf("Steel"));
    ledger->ResetInventory();
    EXPECT_EQ(ledger->money, 30);
    // Selling back sets the counts to zero but keeps the entries, unlike a material that was never
    // bought.
    ASSERT_TRUE(ledger->HasStockEntry("Iron"));
    ASSERT_TRUE(ledger->HasStockEntry("Steel"));
    EXPECT_EQ(ledger->StockOf("Iron"), 0);
    EXPECT_EQ(ledger->StockOf("Steel"), 0);
    ledger->ResetInventory();  // nothing left to sell
    EXPECT_EQ(ledger->money, 30);
}

TEST_F(Ledger, MakeItemTakesTheKindsMaterialsAndDecrementHasNoRefund) {
    // More than the opening 30, so that four purchases are not refused for want of money.
    ledger->money = 100;
    for (int i = 0; i < 3; ++i) ledger->incrementMaterials("Steel");
    ledger->incrementMaterials("Leather");
    ledger->HoveredItem = ContentLibrary::Instance().Get<ItemData>("Sword");  // Steel x2, Leather x1
    // Works on HoveredItem, so the kind must be set first. Steel goes from 3 to 1 and Leather from
    // 1 to 0.
    ledger->makeItem();
    EXPECT_EQ(ledger->StockOf("Steel"), 1);
    EXPECT_EQ(ledger->StockOf("Leather"), 0);
    const int32_t money = ledger->money;
    ledger->decrementMaterials("Steel");
    ledger->decrementMaterials("Wood");  // never bought: left alone
    EXPECT_EQ(ledger->StockOf("Steel"), 0);
    EXPECT_FALSE(ledger->HasStockEntry("Wood"));
    EXPECT_EQ(ledger->money, money);
}

TEST_F(Ledger, MoneyStopsAtTheLimitsAndShowsOnItsLabel) {
    // The shop screen's money label follows the ledger by itself: nobody tells it here.
    TextLabel* label = ShopScreen().nMoneyText.get();
    ASSERT_NE(label, nullptr);
    // Five below the top, so adding 100 would overflow a 32-bit integer; the sum has to be
    // clamped, not wrapped to a negative balance. The lower limit is tried the same way.
    ledger->money = std::numeric_limits<int32_t>::max() - 5;
    ledger->UpdateMoney(100);
    EXPECT_EQ(ledger->money, std::numeric_limits<int32_t>::max());
    // Read with no frame run in between, so the label must be right as soon as the change is made.
    EXPECT_EQ(label->GetText(), "2147483647");
    ledger->money = std::numeric_limits<int32_t>::min() + 5;
    ledger->UpdateMoney(-100);
    EXPECT_EQ(ledger->money, std::numeric_limits<int32_t>::min());
    EXPECT_EQ(label->GetText(), "-2147483648");
}

TEST_F(Ledger, ReputationStaysWithinItsBand) {
    struct Case {
        double start, change, expected;
    };
    // The band is 10 to 100: 95 + 20 gives 115 and is held at 100, 15 - 30 gives -15 and is held
    // at 10.
    const Case cases[] = {{50, 5, 55}, {50, -4.5, 45.5}, {95, 20, 100}, {15, -30, 10}, {50, 0, 50}};
    for (const Case& c : cases) {
        ledger->SetRep(c.start);
        ledger->changeRep(c.change);
        EXPECT_EQ(ledger->reputationValue, c.expected) << c.start << " + " << c.change;
    }
}

TEST_F(Ledger, NextCustomerAtEachPosition) {
    struct Case {
        int32_t position;
        int32_t after;
        bool endsTheDay;
    };
    // With three in the queue, position 2 is the last: the index stays there instead of running
    // past the end, and a fade to the newspaper is requested.
    const Case cases[] = {{0, 1, false}, {1, 2, false}, {2, 2, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position);
        ledger->npcQueueIndex = c.position;
        // The counter keeps growing over the cases, so each one compares it with its own starting
        // value.
        const int32_t fades = Changer().fadeRequests;
        ledger->NextCustomer();
        EXPECT_EQ(ledger->npcQueueIndex, c.after);
        EXPECT_EQ(Changer().fadeRequests - fades, c.endsTheDay ? 1 : 0);
        if (c.endsTheDay) {
            EXPECT_EQ(Changer().levelToLoadName(), "NewspaperScene");
        }
        if (!c.endsTheDay) {
            EXPECT_EQ(TheCustomer().NPC, ledger->npcQueue[static_cast<size_t>(c.after)]);
            EXPECT_EQ(TheCustomer().nameBox->GetText(), ledger->npcQueue[static_cast<size_t>(c.after)]->name);
        }
    }
}

TEST_F(Ledger, RobberyCheckAtEachPosition) {
    struct Case {
        int32_t position;
        double chance;
        bool raid;
    };
    // Chances of 1 and 0 take the luck out of the draw. The last customer is never followed by a
    // raid, even at chance 1.
    const Case cases[] = {{0, 1, true}, {1, 1, true}, {2, 1, false}, {0, 0, false}, {1, 0, false}, {2, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "position " << c.position << ", chance " << c.chance);
        ledger->npcQueueIndex = c.position;
        ledger->robberyChance = c.chance;
        const int32_t fades = Changer().fadeRequests;
        ledger->RobberyCheck();
        EXPECT_EQ(Changer().fadeRequests - fades, c.raid ? 1 : 0);
        if (c.raid) {
            EXPECT_EQ(Changer().levelToLoadName(), "RobberyScene");
        }
    }
}

TEST_F(Ledger, TheRaidChanceIsDrawnFromTheSharedGenerator) {
    int raids = 0;
    ledger->robberyChance = 0.35;
    for (int i = 0; i < 400; ++i) {
        // Kept off the last position, where no raid can happen and the count would fall short.
        ledger->npcQueueIndex = 0;
        const int32_t fades = Changer().fadeRequests;
        ledger->RobberyCheck();
        raids += Changer().fadeRequests - fades;
    }
    // The bounds lie 40 either side of 140, about four standard deviations (roughly 9.5 each), so
    // they catch a wrong chance without depending on the exact draws.
    EXPECT_GT(raids, 100);  // about 140 of 400
    EXPECT_LT(raids, 180);
}

TEST_F(Ledger, RecordItemKeepsCopies) {
    auto item = CraftedItem::Make(ContentLibrary::Instance().Get<ItemData>("Sword"), 2100, ShopManager::LivePrices());
    ASSERT_NE(item, nullptr);
    item->Socket(ContentLibrary::Instance().Get<GemData>("Ruby"));
    ledger->RecordItem(item);
    // A null item still takes a place in the record, as a null entry, so the size below is 2.
    ledger->RecordItem(nullptr);
    ASSERT_EQ(ledger->itemsSold.size(), 2u);
    const auto& copy = ledger->itemsSold[0];
    ASSERT_NE(copy, nullptr);
    // The item itself must be a new object, while its kind and gem are the same shared content.
    EXPECT_NE(copy, item);
    EXPECT_EQ(copy->data, item->data);
    EXPECT_EQ(copy->gData, item->gData);
    EXPECT_EQ(copy->scoreVal, 2100);
    EXPECT_EQ(copy->Cost, item->Cost);
    EXPECT_EQ(ledger->itemsSold[1], nullptr);
    item->scoreVal = 5;  // the inventory's item changes later; the record does not
    EXPECT_EQ(copy->scoreVal, 2100);
}

TEST_F(Ledger, ASecondLedgerLeavesTheFirstWithAllItsState) {
    ledger->incrementMaterials("Iron");
    // Moved off the opening value, so a ledger that started afresh would show.
    ledger->npcQueueIndex = 1;
    ASSERT_EQ(game.Load("ShopScene"), "");  // the scene brings its own ledger again
    game.Frame();
    EXPECT_EQ(ShopManager::instance.get(), ledger);
    EXPECT_EQ(ledger->money, 30 - *ledger->PriceOf("Iron"));
    EXPECT_EQ(ledger->StockOf("Iron"), 1);
    EXPECT_EQ(ledger->npcQueueIndex, 1);
    // Counts the objects that carry a ledger; the frame above has given the newcomer time to go.
    int ledgers = 0;
    game.engine().ForEachObject([&](SceneObject& o) { ledgers += o.GetComponent<ShopManager>() != nullptr; });
    EXPECT_EQ(ledgers, 1);
    // The customer of the reloaded shop is the one now at the counter.
    EXPECT_EQ(TheCustomer().NPC, ledger->npcQueue[1]);
}

TEST_F(Ledger, EndingTheDayStartsTheSameQueueAgain) {
    ledger->npcQueueIndex = 2;
    // Even a null entry makes the record non-empty, which is enough to show that it gets cleared.
    ledger->RecordItem(nullptr);
    ledger->ResetQueue();
    ledger->ResetRecords();
    EXPECT_TRUE(ledger->npcQueue.empty());
    EXPECT_TRUE(ledger->itemsSold.empty());
    // An empty queue gives null, not an index past its end.
    EXPECT_EQ(ledger->GetCurrentCharacter(), nullptr);
    ledger->BasicQueue();
    EXPECT_EQ(ledger->npcQueueIndex, 0);
    EXPECT_TRUE(ledger->itemsSold.empty());
    ASSERT_EQ(ledger->npcQueue.size(), 3u);
    EXPECT_EQ(ledger->npcQueue[0], Character("Bramble"));
    EXPECT_EQ(ledger->npcQueue[1], Character("Mags"));
    EXPECT_EQ(ledger->npcQueue[2], Character("Whisper"));
}

TEST_F(Ledger, AShortCastMakesAShortDay) {
    ledger->specialCust.resize(1);
    // Replaces the queue of three made at the opening, not adding to it, and takes only as many as
    // the cast has.
    ledger->BasicQueue();
    EXPECT_EQ(ledger->npcQueue.size(), 1u);
    ledger->NextCustomer();  // the only customer is the last: the day ends
    // The end of the day depends on the queue's length, not on a fixed position: here index 0 is
    // already the last.
    EXPECT_EQ(ledger->npcQueueIndex, 0);
    EXPECT_EQ(Changer().levelToLoadName(), "NewspaperScene");
}

}  // namespace

namespace {

TEST_F(Ledger, EveryLedgerAsksForTheMenuMusic) {
    AudioManager* audio = AudioManager::instance.get();
    ASSERT_NE(audio, nullptr);
    // The track's enum value is its index, so the order of the sources must match the enum.
    auto track = [&](AudioManager::MusicTrack t) { return audio->musicSources.at(static_cast<size_t>(t)).get(); };
    EXPECT_TRUE(track(AudioManager::MusicTrack::Menu)->isPlaying());
    // Stops the menu track first; otherwise it would still be playing after the reload and the
    // check would prove nothing.
    audio->ChangeMusic("forge", false);
    ASSERT_FALSE(track(AudioManager::MusicTrack::Menu)->isPlaying());
    ASSERT_EQ(game.Load("ShopScene"), "");  // its ledger copy goes, but asks for the music first
    game.Frame();
    EXPECT_EQ(ShopManager::instance.get(), ledger);
    EXPECT_TRUE(track(AudioManager::MusicTrack::Menu)->isPlaying());
    EXPECT_FALSE(track(AudioManager::MusicTrack::Forge)->isPlaying());
}

}  // namespace
