// The inventory screen, the gem panel and the counter item on the real shop scene.
#include <gtest/gtest.h>

#include "engine/core/Input.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/inventory/GemSlot.h"
#include "game/inventory/SocketGem.h"
#include "tests/game/GameTestHelpers.h"
#include "tests/game/SellingTestSupport.h"

namespace {

// Works the shop scene by taps, drags, key presses and direct calls, then checks that the slots,
// the item view, the gem panel and the counter agree with the store. The store is the shared
// state: items enter and leave there, the slots mirror its order, and currentItemIndex says which
// item is viewed. The gem tests share a path: view an item, open the panel, drop a gem, then see
// whether a question appears and what the answer changes. Frames are run after input so that the
// screen has caught up before it is read.
class Inventory : public AtTheCounter {
protected:
    // The name must belong to an object in the loaded scene, since the result of the search is
    // used at once.
    Image* ImageOf(const std::string& name) { return game->Find(name)->GetComponent<Image>(); }
    TextLabel* LabelOf(const std::string& name) { return game->Find(name)->GetComponent<TextLabel>(); }
    // The tests compare gems by pointer, so they rely on the library returning the same object for
    // the same name.
    std::shared_ptr<const GemData> Gem(const std::string& name) {
        return ContentLibrary::Instance().Get<GemData>(name);
    }
    // Each test that calls this has an item in view first.
    void OpenGems() {
        game->TapText("Set Gem");
        game->Frames(3);
    }
    // "Ruby" drags the object "Ruby Gem" onto the drop area. The half second lets the drop take
    // effect before the question is looked for.
    void DropGem(const std::string& gem) {
        game->Drag(gem + " Gem", "Gem Drop");
        game->Advance(0.5);
    }
    bool QuestionShown() { return game->Find("Socket Confirmation")->activeSelf(); }
};

TEST_F(Inventory, SlotsShowTheFirstItemsAndAnEmptySlotEmptiesTheView) {
    for (const char* kind : {"Sword", "Axe", "Shield"}) AddItem(kind, 10, 1500);
    // The gem is set on the item itself, not through the screen, so the slots are refreshed by
    // hand afterwards.
    store->inventory[1]->Socket(Gem("Ruby"));
    screen->RefreshSlots();
    for (int k = 0; k < 6; ++k) {
        const std::string slot = "Item Slot " + std::to_string(k + 1);
        // Items count from 0 and slot names from 1: three items fill slots 1 to 3, and the gem on
        // item 1 shows in slot 2.
        EXPECT_EQ(ImageOf(slot + " Icon")->enabled(), k < 3) << slot;
        EXPECT_EQ(ImageOf(slot + " Gem")->enabled(), k == 1) << slot;
    }
    EXPECT_EQ(ImageOf("Item Slot 1 Icon")->sprite, Kind("Sword")->icon);

    View(0);
    EXPECT_EQ(screen->currentItemIndex, 0);
    EXPECT_TRUE(game->Find("Place Button")->activeSelf());
    Log::Clear();
    // Slot 4 is the first one without an item.
    game->TapObject("Item Slot 4");
    game->Frames(3);
    EXPECT_TRUE(LogHas(LogLevel::Info, "Item Slot has no item"));
    EXPECT_EQ(LabelOf("Item Name")->GetText(), "");
    EXPECT_FALSE(ImageOf("Item Picture")->enabled());
    EXPECT_FALSE(game->Find("Place Button")->activeSelf());
    EXPECT_FALSE(game->Find("Socket Button")->activeSelf());
    EXPECT_EQ(screen->currentItemIndex, 0);  // kept
}

// A score of 999 or below reads Crude here and 2000 reads Masterwork. At 1500 there is no grade
// word, but its space stays, so the name starts with a blank. A gem adds its affix at the end.
TEST_F(Inventory, TheViewNamesGradeKindAndGem) {
    const struct {
        int32_t score;
        bool ruby;
        const char* name;
    } rows[] = {{1500, false, " Sword"},
                {1500, true, " Sword of Embers"},
                {999, false, "Crude Sword"},
                {2000, false, "Masterwork Sword"},
                {-5, true, "Crude Sword of Embers"}};
    const auto ruby = Gem("Ruby");
    // The expected names spell this affix out, so a change in the content stops the test here
    // instead of looking like a naming error.
    ASSERT_EQ(ruby->affixText, "of Embers");
    for (const auto& r : rows) {
        auto item = AddItem("Sword", 10, r.score);
        if (r.ruby) item->Socket(ruby);
        // Viewed by pointer, because every row adds another item and the index would change each
        // time.
        screen->ViewItemInfo(item);
        EXPECT_EQ(LabelOf("Item Name")->GetText(), r.name);
        EXPECT_EQ(ImageOf("Gem Marker")->enabled(), r.ruby);
        // The rows alternate on purpose: the third, without a gem, follows one with a ruby and so
        // shows that the old art is replaced by the empty effect.
        EXPECT_EQ(ImageOf("Gem Effect")->sprite, r.ruby ? ruby->backgroundArt : screen->emptyGemEffect);
        EXPECT_EQ(ImageOf("Item Picture")->sprite, Kind("Sword")->fullArt);
    }
}

TEST_F(Inventory, SellItemMovesTheNextItemUpAndEmptiesTheView) {
    AddItem("Sword", 10, 1500);
    auto axe = AddItem("Axe", 10, 1500);
    View(0);
    // Sells whatever currentItemIndex points at, here 0, so the axe moves from index 1 to 0 and
    // slot 2 empties.
    screen->SellItem();
    ASSERT_EQ(store->GetItemCount(), 1);
    EXPECT_EQ(store->GetItemAt(0), axe);
    EXPECT_EQ(ImageOf("Item Slot 1 Icon")->sprite, Kind("Axe")->icon);
    EXPECT_FALSE(ImageOf("Item Slot 2 Icon")->enabled());
    EXPECT_EQ(LabelOf("Item Name")->GetText(), "");
    EXPECT_FALSE(game->Find("Place Button")->activeSelf());
    EXPECT_EQ(ledger->money, ShopManager::kStartingMoney);  // no payment here
    screen->currentItemIndex = 5;                           // past the end: nothing happens
    screen->SellItem();
    screen->PlaceItem();
    screen->SocketItem();
    // One item is left, so index 5 is out of range for all three calls, and none of them may
    // remove anything.
    EXPECT_EQ(store->GetItemCount(), 1);
}

TEST_F(Inventory, TheScreenFollowsTheStoreWithoutBeingTold) {
    // Items made and taken out through the store itself: the slots and the view follow its signal.
    store->SelectItem(Kind("Dagger"));
    store->itemScore = 1500;
    store->FinishCrafting();
    store->SelectItem(Kind("Axe"));
    store->FinishCrafting();
    ASSERT_EQ(store->GetItemCount(), 2);
    EXPECT_EQ(ImageOf("Item Slot 1 Icon")->sprite, Kind("Dagger")->icon);
    EXPECT_EQ(ImageOf("Item Slot 2 Icon")->sprite, Kind("Axe")->icon);
    View(0);
    ASSERT_EQ(screen->currentItemIndex, 0);
    // Kept so that the same item can be offered to the store again after it has left.
    const auto dagger = store->GetItemAt(0);
    EXPECT_TRUE(store->TakeOut(dagger));
    EXPECT_FALSE(store->TakeOut(dagger)) << "the same item cannot leave twice";
    EXPECT_EQ(ImageOf("Item Slot 1 Icon")->sprite, Kind("Axe")->icon);
    EXPECT_FALSE(ImageOf("Item Slot 2 Icon")->enabled());
    EXPECT_EQ(LabelOf("Item Name")->GetText(), "");
    EXPECT_FALSE(game->Find("Place Button")->activeSelf());
    // The viewed item itself is gone, so the index is cleared. Tapping an empty slot, by contrast,
    // leaves it as it was.
    EXPECT_EQ(screen->currentItemIndex, -1);
}

TEST_F(Inventory, ASaleTakesTheVeryItemHandedOverThroughTheStore) {
    FinishLines();
    auto first = AddItem("Sword", 10, 1500);
    auto second = AddItem("Sword", 10, 1500);  // the same kind and score: only identity tells them apart
    // Index 1 is the second sword. A sale that searched by kind or score would find the first one
    // and remove the wrong item.
    PlaceOnCounter(1);
    HandOver();
    ASSERT_EQ(customer->presentedItem, second);
    FinishLines();
    ASSERT_TRUE(customer->awaitingOffer);
    // The amount does not matter to this test: an offer of 0 still ends in a sale that takes one
    // item out.
    TypeOffer("0");
    FinishLines();
    ASSERT_EQ(store->GetItemCount(), 1);
    EXPECT_EQ(store->GetItemAt(0), first);
    EXPECT_EQ(ImageOf("Item Slot 1 Icon")->sprite, Kind("Sword")->icon);
    EXPECT_FALSE(ImageOf("Item Slot 2 Icon")->enabled());
    EXPECT_EQ(screen->currentItemIndex, -1);
}

TEST_F(Inventory, GemPanelCountsBeforeAndAfterSocketing) {
    AddItem("Sword", 10, 1500);
    View(0);
    OpenGems();
    for (const char* g : {"Ruby", "Sapphire", "Emerald"}) {
        // Each gem starts with two, and the panel shows the number in two labels that must stay in
        // step.
        EXPECT_EQ(LabelOf(std::string(g) + " Gem Name")->GetText(), std::string(g) + " Gem\t\tx2");
        EXPECT_EQ(LabelOf(std::string(g) + " Gem Count")->GetText(), "x2");
    }
    DropGem("Ruby");
    ASSERT_TRUE(QuestionShown());
    EXPECT_EQ(LabelOf("Socket Question")->GetText(), "Socket Ruby Gem?");
    EXPECT_FALSE(game->Find("Moving Gem")->activeSelf());  // hidden again when the drag ended
    game->TapText("Yes");
    game->TapText("Yes");  // a second tap finds no window
    game->Frames(4);
    EXPECT_FALSE(QuestionShown());
    // Two less one. If the second tap had counted as well, this would be 0.
    EXPECT_EQ(store->GetGemAmount(Gem("Ruby")), 1);
    EXPECT_EQ(LabelOf("Ruby Gem Name")->GetText(), "Ruby Gem\t\tx1");
    EXPECT_EQ(LabelOf("Ruby Gem Count")->GetText(), "x1");
    EXPECT_EQ(LabelOf("Sapphire Gem Name")->GetText(), "Sapphire Gem\t\tx2");
    EXPECT_EQ(store->GetItemAt(0)->gData, Gem("Ruby"));
    EXPECT_EQ(LabelOf("Item Name")->GetText(), " Sword of Embers");
    EXPECT_TRUE(ImageOf("Item Slot 1 Gem")->enabled());

    // A second gem replaces the first, which is not given back.
    DropGem("Sapphire");
    game->TapText("Yes");
    game->Frames(3);
    EXPECT_EQ(store->GetItemAt(0)->gData, Gem("Sapphire"));
    EXPECT_EQ(store->GetGemAmount(Gem("Sapphire")), 1);
    // The ruby count stays at 1: replacing the gem in an item costs one of the new kind and
    // returns none of the old.
    EXPECT_EQ(store->GetGemAmount(Gem("Ruby")), 1);
}

TEST_F(Inventory, DismissingTheQuestionTakesNothing) {
    AddItem("Sword", 10, 1500);
    View(0);
    OpenGems();
    DropGem("Emerald");
    ASSERT_TRUE(QuestionShown());
    // While the question is open no new drag starts (the window also covers the panel).
    PointerEvent press;
    // Called directly, since a touch would land on the window and never reach the gem, leaving the
    // gem's own check untested.
    game->Find("Ruby Gem")->GetComponent<SocketGem>()->OnDragBegin(press);
    EXPECT_FALSE(game->Find("Moving Gem")->activeSelf());
    game->TapText("No");
    game->Frames(3);
    EXPECT_FALSE(QuestionShown());
    // Dropping a gem only asks. The amount falls on Yes, so No leaves both the count and the item
    // as they were.
    EXPECT_EQ(store->GetGemAmount(Gem("Emerald")), 2);
    EXPECT_EQ(store->GetItemAt(0)->gData, nullptr);
    EXPECT_EQ(store->selectedGem, Gem("Emerald"));  // the pick stays until the next drop
}

TEST_F(Inventory, AGemWithNoneLeftAsksNothingButIsPicked) {
    AddItem("Sword", 10, 1500);
    // Takes both starting sapphires away, leaving 0.
    store->ChangeGemAmount(Gem("Sapphire"), -2);
    View(0);
    OpenGems();
    Log::Clear();
    DropGem("Sapphire");
    EXPECT_TRUE(LogHas(LogLevel::Info, "not enough gems"));
    EXPECT_FALSE(QuestionShown());
    EXPECT_EQ(store->selectedGem, Gem("Sapphire"));
    screen->SocketItem();  // the confirm control reached anyway: counted again, nothing taken
    // Still 0 and not -1, because confirming checks the amount again before it takes a gem.
    EXPECT_EQ(store->GetGemAmount(Gem("Sapphire")), 0);
    EXPECT_EQ(store->GetItemAt(0)->gData, nullptr);
}

TEST_F(Inventory, GemsAskOnlyAboutAViewedItemAndOnlyGemsAreTaken) {
    AddItem("Sword", 10, 1500);
    View(0);
    OpenGems();
    // The view is cleared after the panel was opened, so the gem can still be dragged and only the
    // missing item stops the question.
    screen->ResetDisplay();  // nothing viewed
    DropGem("Ruby");
    EXPECT_FALSE(QuestionShown());
    // Without a viewed item the pick is not even recorded, unlike the drop of a gem that has run
    // out.
    EXPECT_EQ(store->selectedGem, nullptr);
    // The item is viewed again so that the next drop can be refused for one reason only, the kind
    // of object dragged.
    game->TapObject("Item Slot 1");
    game->Frames(3);
    game->Drag("Item Slot 1", "Gem Drop");  // not a gem
    game->Advance(0.5);
    EXPECT_FALSE(QuestionShown());
    EXPECT_EQ(store->selectedGem, nullptr);
}

TEST_F(Inventory, TheCounterItemAlwaysGoesBackToItsPlace) {
    EXPECT_EQ(counter->GetItem(), nullptr);
    EXPECT_FALSE(ImageOf("Counter Item")->enabled());
    auto sword = AddItem("Sword", 10, 1500);
    auto axe = AddItem("Axe", 10, 1500);
    PlaceOnCounter(0);
    EXPECT_EQ(counter->GetItem(), sword);
    EXPECT_TRUE(ImageOf("Counter Item")->enabled());
    EXPECT_EQ(ImageOf("Counter Item")->sprite, Kind("Sword")->icon);
    EXPECT_FALSE(screen->IsShown());  // placing closes the screen
    PlaceOnCounter(1);
    EXPECT_EQ(counter->GetItem(), axe);  // replaced; the sword stays in the inventory
    EXPECT_EQ(store->GetItemCount(), 2);

    auto* rt = counter->gameObject().GetComponent<RectTransform>();
    // A copy, because the drag changes the position in the transform.
    const Vec2 rest = rt->anchoredPosition;
    // The touch has to land on the counter item for the drag to begin.
    game->TouchDown(0, {1350, 215});
    game->Frames(1);
    game->TouchMove(0, {600, 800});
    game->Frames(1);
    EXPECT_NE(rt->anchoredPosition.x, rest.x);  // follows the finger
    // While it is dragged the picture takes no hits, so the pointer can find what lies beneath it.
    // It must take them again after the release, or it could not be picked up a second time.
    EXPECT_FALSE(ImageOf("Counter Item")->raycastTarget);
    game->TouchUp(0, {600, 800});
    game->Frames(2);
    EXPECT_EQ(rt->anchoredPosition.x, rest.x);
    EXPECT_EQ(rt->anchoredPosition.y, rest.y);
    EXPECT_TRUE(ImageOf("Counter Item")->raycastTarget);
}

TEST_F(Inventory, DeveloperKeysMakeItems) {
    game->PressKey(Key::Space);
    game->Frames(3);
    // Space makes one item for each entry in the store's test list.
    EXPECT_EQ(store->GetItemCount(), static_cast<int32_t>(store->testItems.size()));
    EXPECT_TRUE(ImageOf("Item Slot 5 Icon")->enabled());
    game->PressKey(Key::V);
    game->Frames(3);
    // Six in total: the five from Space and one more from V.
    EXPECT_EQ(store->GetItemCount(), 6);
    EXPECT_TRUE(ImageOf("Item Slot 6 Icon")->enabled());
}

}  // namespace
