// The customer's side of a sale on the real shop scene: reactions by kind, the thresholds, the
// offers and what each does to the reputation, the sale, the refusals and the next customer.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/services/Services.h"
#include "engine/ui/Font.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/TextLayout.h"
#include "engine/ui/TextSize.h"
#include "game/shop/ShopUI.h"
#include "tests/game/GameTestHelpers.h"
#include "tests/game/SellingTestSupport.h"

namespace {

// One offer and what should follow it. reputationAfter assumes that the reputation stood at 50
// before the offer, as the test below sets it.
struct OfferRow {
    const char* offer;
    Customer::SpeechState state;
    double reputationAfter;
    bool sold;
};

// WithParamInterface adds the table to the ordinary counter fixture. Each row runs as a test of
// its own with a fresh shop, so no sale or reputation change carries over to the next row.
class Offers : public AtTheCounter, public ::testing::WithParamInterface<OfferRow> {};

// Cost 10, score 2500, reputation 50: raw 40, so ideal 40, max 50, good 32.
TEST_P(Offers, EachPriceStateAndItsReputationChange) {
    const OfferRow row = GetParam();
    auto sword = Present("Sword", 10, 2500, 50);
    EXPECT_EQ(customer->state, State::Happy);  // Sir Bramble loves swords
    // The score counts in whole thousands and the reputation as a percentage that divides: 10 x 2
    // / 0.5 = 40. The highest price accepted is 125% of that, 50, and the good price is 80%, 32.
    EXPECT_EQ(customer->idealPrice, 40);
    EXPECT_EQ(customer->maxPrice, 50);
    EXPECT_EQ(customer->goodPrice, 32);
    FinishLines();
    ASSERT_TRUE(customer->awaitingOffer);
    const int32_t money = ledger->money;

    TypeOffer(row.offer);
    EXPECT_EQ(customer->state, row.state);
    EXPECT_DOUBLE_EQ(ledger->reputationValue, row.reputationAfter);  // at once, before the lines
    EXPECT_EQ(ledger->money, money);                                 // money only at the sale
    FinishLines();

    // A refused offer leaves the sale open: the customer waits for another price, the queue stands
    // still and the item stays in the store. The checks further down hold only for a finished
    // sale, hence the return.
    if (!row.sold) {
        EXPECT_TRUE(customer->awaitingOffer);
        EXPECT_EQ(ledger->npcQueueIndex, 0);
        EXPECT_EQ(store->GetItemCount(), 1);
        return;
    }
    EXPECT_EQ(ledger->money, money + std::stoi(row.offer));
    ASSERT_EQ(ledger->itemsSold.size(), 1u);
    // A customer who leaves without buying is recorded as a null entry, so the size alone does not
    // prove a sale.
    ASSERT_TRUE(ledger->itemsSold[0]);
    EXPECT_EQ(ledger->itemsSold[0]->data->ID, "Sword");
    EXPECT_EQ(ledger->itemsSold[0]->scoreVal, 2500);
    EXPECT_NE(ledger->itemsSold[0], sword);  // a copy
    EXPECT_EQ(store->GetItemCount(), 0);
    EXPECT_EQ(counter->GetItem(), nullptr);
    EXPECT_FALSE(counter->gameObject().GetComponent<Image>()->enabled());
    EXPECT_EQ(screen->currentItemIndex, -1);
    EXPECT_EQ(ledger->npcQueueIndex, 1);
    // One Customer object serves the whole queue. After the sale it already carries the next
    // character and starts again from Intro.
    EXPECT_EQ(customer->NPC, ledger->npcQueue[1]);
    EXPECT_EQ(customer->state, State::Intro);
}

// The upper edge of each band belongs to it: 50 is still HighPrice, 40 MidPrice and 32 LowPrice.
// HighPrice costs 5 and MidPrice earns 5. LowPrice earns the distance below the good price, so 32
// gives 0 and 20 gives 32 - 20 = 12, which makes 62.
INSTANTIATE_TEST_SUITE_P(Table, Offers,
                         ::testing::Values(OfferRow{"51", Customer::SpeechState::TooExpensive, 50, false},
                                           OfferRow{"50", Customer::SpeechState::HighPrice, 45, true},
                                           OfferRow{"40", Customer::SpeechState::MidPrice, 55, true},
                                           OfferRow{"32", Customer::SpeechState::LowPrice, 50, true},
                                           OfferRow{"20", Customer::SpeechState::LowPrice, 62, true}));

TEST_F(AtTheCounter, AfterTooExpensiveTheSameThresholdsJudgeTheNextOffer) {
    Present("Sword", 10, 2500, 50);
    FinishLines();
    TypeOffer("60");
    EXPECT_EQ(customer->state, State::TooExpensive);
    FinishLines();
    ledger->SetRep(100);  // the thresholds were fixed at the drop
    // Thresholds worked out afresh at reputation 100 would be ideal 20 and max 25, and 45 would be
    // too expensive. Against the kept 40 and 50 it is a high price, and 100 - 5 = 95.
    TypeOffer("45");
    EXPECT_EQ(customer->state, State::HighPrice);
    EXPECT_DOUBLE_EQ(ledger->reputationValue, 95);
}

TEST_F(AtTheCounter, ReputationStaysInItsBandAtBothEnds) {
    Present("Sword", 10, 2500, 10);  // raw 200: ideal 200, max 250, good 160
    FinishLines();
    TypeOffer("240");
    EXPECT_EQ(customer->state, State::HighPrice);
    EXPECT_DOUBLE_EQ(ledger->reputationValue, 10);  // -5 stops at the floor
    FinishLines();

    // The call above plays out the sale, which brings in the next customer. This one is needed as
    // well, because no item is accepted during a greeting.
    FinishLines();                // the second customer's greeting
    AddItem("Hammer", 10, 2500);  // Mags loves hammers
    PlaceOnCounter(0);
    // Must come before the hand-over, where the thresholds are fixed: 10 x 2 / 1 = 20, so the good
    // price is 16. An offer of 0 then earns 16, and 116 is cut to 100.
    ledger->SetRep(100);
    HandOver();
    EXPECT_EQ(customer->state, State::Happy);
    EXPECT_EQ(customer->goodPrice, 16);
    FinishLines();
    TypeOffer("0");
    EXPECT_EQ(customer->state, State::LowPrice);
    EXPECT_DOUBLE_EQ(ledger->reputationValue, 100);  // +16 stops at the ceiling
}

TEST_F(AtTheCounter, ARejectedKindCostsTenAndLeavesTheItem) {
    auto dagger = Present("Dagger", 10, 2500, 50);  // Sir Bramble refuses daggers
    EXPECT_EQ(customer->state, State::Reject);
    EXPECT_DOUBLE_EQ(ledger->reputationValue, 40);
    EXPECT_EQ(customer->idealPrice, 50);  // worked out after the -10: 20 / 0.4
    FinishLines();
    EXPECT_FALSE(customer->awaitingOffer);
    // A refusal fills a place in itemsSold with null and moves the queue on, just as a sale does
    // with an item. The dagger itself stays both in the store and on the counter.
    ASSERT_EQ(ledger->itemsSold.size(), 1u);
    EXPECT_EQ(ledger->itemsSold[0], nullptr);
    EXPECT_EQ(ledger->npcQueueIndex, 1);
    ASSERT_EQ(store->GetItemCount(), 1);
    EXPECT_EQ(store->GetItemAt(0), dagger);
    EXPECT_EQ(counter->GetItem(), dagger);
}

// Two choices must not be mixed up: the item the customer was handed and the one last opened in
// the inventory. Removing by currentItemIndex would take the axe and leave the sword behind.
TEST_F(AtTheCounter, TheSaleTakesTheItemHandedOverNotTheOneViewed) {
    FinishLines();
    auto a = AddItem("Sword", 10, 2500);
    auto b = AddItem("Axe", 10, 2500);
    PlaceOnCounter(0);  // A on the counter
    HandOver();
    FinishLines();
    game->TapText("Inventory");
    game->Frames(3);
    // Slot names count from 1 and currentItemIndex from 0, so slot 2 is index 1.
    game->TapObject("Item Slot 2");  // B viewed
    game->Frames(3);
    EXPECT_EQ(screen->currentItemIndex, 1);
    game->TapText("Close");
    game->Frames(3);
    TypeOffer("40");
    FinishLines();
    ASSERT_EQ(store->GetItemCount(), 1);
    EXPECT_EQ(store->GetItemAt(0), b);
    ASSERT_EQ(ledger->itemsSold.size(), 1u);
    EXPECT_EQ(ledger->itemsSold[0]->data->ID, "Sword");
    EXPECT_EQ(screen->currentItemIndex, -1);
    EXPECT_EQ(counter->GetItem(), nullptr);
}

TEST_F(AtTheCounter, AWaitingCustomerCanBeSentAway) {
    SceneObject* sendAway = game->Find("Send Away Button");
    ASSERT_TRUE(sendAway);
    EXPECT_FALSE(sendAway->activeSelf());  // hidden during the greeting
    FinishLines();
    game->Frame();
    EXPECT_TRUE(sendAway->activeSelf());
    game->TapText("Nothing for you today");
    game->Frames(3);
    // Sending a customer away is recorded like a refusal, with null and a step in the queue, but
    // it costs no reputation, whereas a rejected kind costs 10.
    ASSERT_EQ(ledger->itemsSold.size(), 1u);
    EXPECT_EQ(ledger->itemsSold[0], nullptr);
    EXPECT_EQ(ledger->npcQueueIndex, 1);
    EXPECT_DOUBLE_EQ(ledger->reputationValue, 50);
    EXPECT_FALSE(sendAway->activeSelf());
    game->Advance(customer->greetDelay + 0.2);
    EXPECT_TRUE(customer->isTalking());  // the next customer greets
    EXPECT_EQ(customer->speechBox->GetText(), ledger->npcQueue[1]->introText.at(0));
}

TEST_F(AtTheCounter, ACharacterWithoutCustomerDataPassesThrough) {
    FinishLines();
    auto passer = std::make_shared<CharacterData>();
    passer->name = "A Passer-by";
    passer->introText = {"Just looking.", "Lovely weather."};
    customer->SetCharacter(passer);
    // SetCharacter changes who stands there but does not restart the talk, so the passer-by's
    // greeting has to be started by hand.
    customer->Greet();
    AddItem("Sword", 10, 2500);
    PlaceOnCounter(0);
    HandOver();  // talking: no drop is taken; and it has no tastes anyway
    EXPECT_EQ(customer->presentedItem, nullptr);
    // With no tastes there is nothing to negotiate: once the introduction has been read, the visit
    // ends without a sale and the queue moves on.
    FinishLines();
    ASSERT_EQ(ledger->itemsSold.size(), 1u);
    EXPECT_EQ(ledger->itemsSold[0], nullptr);
    EXPECT_EQ(ledger->npcQueueIndex, 1);
    EXPECT_EQ(store->GetItemCount(), 1);
}

TEST_F(AtTheCounter, OffersOutsideTheirMomentOrNotWholeNumbersAreIgnored) {
    FinishLines();
    customer->OfferPrice("30");  // no item handed over yet
    EXPECT_EQ(customer->state, State::Intro);
    Present("Sword", 10, 2500, 50);
    customer->OfferPrice("30");  // still talking
    EXPECT_EQ(customer->state, State::Happy);
    FinishLines();
    // A bad offer must change nothing, so the customer goes on waiting after each one. Among them
    // are a negative number, digits followed by a letter and a number too large for int32_t.
    for (const char* bad : {"", "abc", "-5", "12x", "99999999999", " "}) {
        customer->OfferPrice(bad);
        EXPECT_EQ(customer->state, State::Happy) << bad;
        EXPECT_TRUE(customer->awaitingOffer) << bad;
    }
    // Spaces around the number and a leading plus are accepted. 40 is exactly the ideal price,
    // hence MidPrice.
    customer->OfferPrice(" +40 ");
    EXPECT_EQ(customer->state, State::MidPrice);
    EXPECT_EQ(customer->offeredPrice, 40);
    EXPECT_FALSE(customer->shopUI->priceInputField->activeSelf());  // hidden after an offer
}

TEST_F(AtTheCounter, ThePriceFieldIsEmptyEachTimeItAppears) {
    Present("Sword", 10, 2500, 50);
    FinishLines();
    auto* field = customer->shopUI->priceInputField->GetComponent<InputField>();
    EXPECT_TRUE(customer->shopUI->priceInputField->activeSelf());
    EXPECT_EQ(field->GetText(), "");
    // 99 is above the highest price of 50, so the customer refuses and the field appears a second
    // time. The old 99 must not still be in it.
    TypeOffer("99");
    FinishLines();
    EXPECT_TRUE(customer->shopUI->priceInputField->activeSelf());
    EXPECT_EQ(field->GetText(), "");
}

TEST_F(AtTheCounter, DropsAreTakenOnlyFromAFullCounterWhileTheCustomerListens) {
    game->Advance(customer->greetDelay + 0.1);
    ASSERT_TRUE(customer->isTalking());
    auto sword = AddItem("Sword", 10, 2500);
    // Puts the sword straight on the counter, so the greeting is the only reason left for the drop
    // to be ignored. The second half turns this round: the customer listens, but the counter is
    // empty.
    counter->SetItem(sword);
    HandOver();  // during the greeting
    EXPECT_EQ(customer->presentedItem, nullptr);
    FinishLines();
    counter->ClearItem();
    HandOver();  // an empty counter
    EXPECT_EQ(customer->presentedItem, nullptr);
    EXPECT_EQ(customer->state, State::Intro);
}

TEST_F(AtTheCounter, ItemsBelowAThousandPointsSellForNothingAtMost) {
    Present("Sword", 10, 999, 50);
    // 999 holds no whole thousand, so 10 x 0 / 0.5 = 0 and all three thresholds are 0. An offer of
    // 1 is already too much, and 0, which meets all of them, counts as the lowest band.
    EXPECT_EQ(customer->idealPrice, 0);
    EXPECT_EQ(customer->maxPrice, 0);
    FinishLines();
    TypeOffer("1");
    EXPECT_EQ(customer->state, State::TooExpensive);
    FinishLines();
    TypeOffer("0");
    EXPECT_EQ(customer->state, State::LowPrice);
}

TEST_F(AtTheCounter, TheRawPriceGoesToTheLog) {
    // Clearing the log before each calculation keeps an earlier line from satisfying the check.
    // The first price is 5 x 1 / 1 = 5.
    Log::Clear();
    Present("Sword", 5, 1000, 100);
    EXPECT_TRUE(LogHasLine(LogLevel::Info, "5"));
    Log::Clear();
    FinishLines();
    ledger->SetRep(80);
    customer->CalculatePriceThreshold(*customer->presentedItem);  // 5 / 0.8
    EXPECT_TRUE(LogHasLine(LogLevel::Info, "6.25"));
}

}  // namespace

namespace {

TEST_F(AtTheCounter, ASaleWhileCustomersWaitChecksForARaid) {
    Present("Sword", 10, 2500, 50);
    FinishLines();
    // A chance of 1 makes the raid certain. The sale is still completed first: the queue has moved
    // on before the fade to the robbery begins.
    ledger->robberyChance = 1;
    TypeOffer("40");
    FinishLines();
    EXPECT_EQ(ledger->npcQueueIndex, 1);
    game->Advance(3);  // the fade
    EXPECT_EQ(game->engine().sceneName(), "RobberyScene");
}

}  // namespace

namespace {

TEST_F(AtTheCounter, APressOnAControlNeverAdvancesTheTalk) {
    game->Advance(customer->greetDelay + 0.1);
    ASSERT_TRUE(customer->isTalking());
    game->Advance(8);  // the first line complete
    // The line must be fully written before the press. A tap on a line that is still appearing
    // only completes it, so a press that wrongly reached the talk would go unnoticed.
    ASSERT_TRUE(typewriter->IsReadyToChange());
    const std::string first = customer->speechBox->GetText();
    game->TapText("Sword");  // a craft button: the shop screen's, not the talk's
    game->Frames(3);
    EXPECT_EQ(customer->speechBox->GetText(), first);
    // The same kind of tap on the customer does advance the talk, which proves that it was ready
    // to move on when the craft button was pressed.
    game->TapObject("Customer");
    game->Frames(3);
    EXPECT_NE(customer->speechBox->GetText(), first);
}

}  // namespace

namespace {

// Every line any character can say fits the speech bubble at a size the bubble allows.
TEST_F(AtTheCounter, EveryLineFitsTheBubble) {
    TextLabel* box = customer->speechBox.get();
    ASSERT_NE(box, nullptr);
    int lines = 0;
    // In each language, with larger text too, where a line may not shrink below 16 CSS px on a
    // 915 x 412 phone. Every letter is one the bubble's font has (no German low quote, for one).
    for (const char* language : {"en", "de"}) {
        ASSERT_TRUE(Services::Localization().Select(language));
        for (const bool larger : {false, true}) {
            TextSize::SetLarger(larger);
            const float least = larger ? 48.82f : box->fontSizeMin;
            for (const char* name : {"Bramble", "Mags", "Whisper"}) {
                customer->SetCharacter(ContentLibrary::Instance().Get<CharacterData>(name));
                for (const auto& [state, said] : customer->responseDict)
                    for (const std::string& line : said) {
                        // Sets the text directly, without the typewriter, so the layout is
                        // measured for the whole line at once.
                        box->SetText(line);
                        EXPECT_TRUE(box->layout().fits) << language << ", " << name << ": " << line;
                        EXPECT_GE(box->shownFontSize(), least) << line;
                        // Decoded first, because a letter such as ü takes several bytes in UTF-8
                        // and the font has to be asked for whole characters.
                        for (char32_t cp : DecodeUtf8(line))
                            EXPECT_TRUE(Font::Get(false).Has(cp))
                                << name << ": U+" << std::hex << static_cast<int>(cp) << " in " << line;
                        ++lines;
                    }
            }
        }
    }
    // Language and text size are shared beyond this test, so both are put back for the tests that
    // follow.
    Services::Localization().Select("en");
    TextSize::SetLarger(false);
    // Guards against passing on nothing: with empty dialogue the loops would check no line at all.
    EXPECT_GT(lines, 120);
}

}  // namespace

namespace {

TEST_F(AtTheCounter, TheLastSaleOfTheDayEndsInTheNewspaper) {
    // Sends the first two customers away, so that the third and last one is at the counter.
    for (int i = 0; i < 2; ++i) {
        FinishLines();
        game->Frame();
        game->TapText("Nothing for you today");
        game->Frames(3);
    }
    ASSERT_EQ(ledger->npcQueueIndex, 2);
    ledger->robberyChance = 1;        // no customer waits after the last: no raid all the same
    Present("Dagger", 10, 2500, 50);  // Whisper loves daggers
    EXPECT_EQ(customer->state, State::Happy);
    FinishLines();
    TypeOffer("40");
    FinishLines();
    // Two null entries and the dagger. After the last customer the queue index stays at 2 instead
    // of running past the end.
    EXPECT_EQ(ledger->itemsSold.size(), 3u);
    EXPECT_EQ(ledger->npcQueueIndex, 2);
    game->Advance(3);
    EXPECT_EQ(game->engine().sceneName(), "NewspaperScene");
}

}  // namespace
