// The shop screen on the real shop scene: labels, the requirement text, the confirm button's
// state and the craft's confirmation, tapped as a player would.
#include <gtest/gtest.h>

#include "app/Game.h"
#include "engine/anim/Animator.h"
#include "engine/core/ContentLibrary.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/TextLabel.h"
#include "game/flow/LevelChanger.h"
#include "game/inventory/InventorySystem.h"
#include "game/shop/ForgeChooser.h"
#include "game/shop/ShopManager.h"
#include "game/shop/ShopUI.h"

namespace {

// Each test gets its own game with the shop scene loaded and one frame run. The two pointers are
// borrowed from that game. A failed assertion in SetUp keeps the test body from running, so the
// bodies use them without checking again.
struct ShopScreen : ::testing::Test {
    Game game = Game::Headless({.seed = 3});
    ShopUI* ui = nullptr;
    ShopManager* ledger = nullptr;

    void SetUp() override {
        ASSERT_EQ(game.Load("ShopScene"), "");
        game.Frame();
        ui = game.FindComponent<ShopUI>();
        ledger = ShopManager::instance.get();
        ASSERT_NE(ui, nullptr);
        ASSERT_NE(ledger, nullptr);
        ASSERT_TRUE(ui->yesButtonChecker);
    }
    // The tests compare kinds by pointer, so they rely on the library handing out the same object
    // for the same name.
    static std::shared_ptr<const ItemData> Kind(const std::string& name) {
        return ContentLibrary::Instance().Get<ItemData>(name);
    }
    std::string Stock(const std::string& material) { return ui->inventoryTexts.at(material)->GetText(); }
    bool CanPressYes() { return ui->yesButtonChecker->interactable; }
    // Runs three frames after the tap, so the checks that follow see its effect on the screen.
    void Tap(const std::string& text) {
        game.TapText(text);
        game.Frames(3);
    }
    // The materials panel slides in, and the half second lets it arrive before the buy buttons on
    // it are tapped.
    void OpenMenu() {
        Tap("Materials");
        game.Advance(0.5);
    }
    // Taps the labels in the materials panel, so OpenMenu must come first.
    void Buy(const std::string& material, int times) {
        for (int i = 0; i < times; ++i) Tap("Buy " + material);
    }
    LevelChanger& Changer() { return *game.engine().FindWithTag("LevelChanger")->GetComponent<LevelChanger>(); }
};

TEST_F(ShopScreen, FirstFrameShowsTheLedger) {
    EXPECT_EQ(ui->nMoneyText->GetText(), "30");
    EXPECT_EQ(ui->bar->value, 50);
    ASSERT_EQ(ui->inventoryTexts.size(), ledger->materialsNames.size());
    for (const auto& name : ledger->materialsNames) EXPECT_EQ(Stock(name), "0") << name;  // the scene's text
    EXPECT_FALSE(CanPressYes());                                                          // nothing picked yet
}

TEST_F(ShopScreen, BuyingUntilTheMoneyRunsOut) {
    OpenMenu();
    const int32_t steel = *ledger->PriceOf("Steel");
    // Integer division leaves less money than one more steel costs, so the next purchase must be
    // refused. At a price of 7, for example, it gives 4 with 2 left over.
    const int affordable = 30 / steel;
    Buy("Steel", affordable);
    EXPECT_EQ(ledger->money, 30 - affordable * steel);
    EXPECT_EQ(ui->nMoneyText->GetText(), std::to_string(30 - affordable * steel));
    EXPECT_EQ(Stock("Steel"), std::to_string(affordable));
    Buy("Steel", 1);  // refused: nothing changes
    EXPECT_EQ(ledger->money, 30 - affordable * steel);
    EXPECT_EQ(Stock("Steel"), std::to_string(affordable));
}

TEST_F(ShopScreen, PickingAKindShowsItsNeeds) {
    Tap("Sword");
    // Each material is followed by the separator, the last one included, so the trailing comma and
    // space belong to the expected text.
    EXPECT_EQ(ui->ItemMaterialsCost->GetText(), "Steel x2, Leather x1, ");
    EXPECT_EQ(ui->confirmationText->GetText(), "Craft a Sword?");
    EXPECT_EQ(ledger->HoveredItem, Kind("Sword"));
    EXPECT_EQ(InventorySystem::instance->GetCurrentItem(), Kind("Sword"));
    Tap("Shield");
    EXPECT_EQ(ui->ItemMaterialsCost->GetText(), "Wood x3, Iron x1, Leather x1, ");
    EXPECT_EQ(ui->confirmationText->GetText(), "Craft a Shield?");
    ItemData nothing;
    EXPECT_EQ(ShopUI::RequirementText(nothing), "");
}

TEST_F(ShopScreen, TheConfirmButtonFollowsTheStock) {
    OpenMenu();
    Tap("Sword");
    EXPECT_FALSE(CanPressYes());  // never bought
    Buy("Steel", 2);
    EXPECT_FALSE(CanPressYes());  // Leather still missing, never bought
    Buy("Leather", 1);
    EXPECT_TRUE(CanPressYes());  // exactly the needed counts, without picking again
    // Sells the whole stock at once: both counts drop to 0 and the money is back at the 30 from
    // the start.
    Tap("Sell back");
    EXPECT_FALSE(CanPressYes());  // the stock no longer covers the sword
    EXPECT_EQ(Stock("Steel"), "0");
    EXPECT_EQ(Stock("Leather"), "0");
    EXPECT_EQ(ui->nMoneyText->GetText(), "30");
}

TEST_F(ShopScreen, AKindWithoutMaterialsCanBeConfirmedAtOnce) {
    // Made here rather than taken from the content, with an empty material list, so no stock is
    // needed to cover it.
    auto free = std::make_shared<ItemData>();
    free->ID = "Nail";
    ui->SelectItem(free);
    EXPECT_EQ(ui->ItemMaterialsCost->GetText(), "");
    EXPECT_TRUE(CanPressYes());
}

// Picking, selling the stock back and confirming anyway must take nothing and refund nothing.
TEST_F(ShopScreen, ConfirmingAfterSellingBackDoesNothing) {
    ledger->money = 100;
    ui->incrementMaterials("Steel");
    ui->incrementMaterials("Steel");
    ui->incrementMaterials("Leather");
    ui->SelectItem(Kind("Sword"));
    ASSERT_TRUE(CanPressYes());
    ui->ResetInventory();
    // Noted after the sale, so any refund or charge by the press below would show up as a
    // difference.
    const int32_t money = ledger->money;
    ui->makeItem();  // a press that a stale button would have let through
    EXPECT_EQ(ledger->StockOf("Steel"), 0);
    EXPECT_EQ(ledger->StockOf("Leather"), 0);
    EXPECT_EQ(ledger->money, money);
    EXPECT_FALSE(ui->craftConfirmed);
    EXPECT_EQ(Changer().levelToLoadName(), "");
    // A second sale finds an empty stock and must pay nothing; counts or paid prices left behind
    // by the refused craft would move the money here.
    ui->ResetInventory();
    EXPECT_EQ(ledger->money, money);
}

TEST_F(ShopScreen, ConfirmingTakesTheMaterialsOnceAndFixesTheKind) {
    InventorySystem* store = InventorySystem::instance.get();
    store->itemScore = 450;  // left from an earlier craft
    OpenMenu();
    Tap("Sword");
    // One steel more than the sword needs: 3 - 2 leaves 1, which tells taking the needed count
    // apart from clearing the stock.
    Buy("Steel", 3);
    Buy("Leather", 1);
    ASSERT_TRUE(CanPressYes());
    ui->makeItem();  // the press itself; the forge chooser opens
    ForgeChooser* chooser = game.FindComponent<ForgeChooser>();
    ASSERT_NE(chooser, nullptr);
    EXPECT_TRUE(chooser->open());
    EXPECT_EQ(Changer().levelToLoadName(), "") << "nothing loads before a forge is chosen";
    // The choice completes the craft: the checks below find the materials taken, the old score
    // back at 0 and the scene change under way.
    chooser->ChooseBar();  // the fade to the forge starts now
    EXPECT_TRUE(ui->craftConfirmed);
    EXPECT_EQ(ledger->StockOf("Steel"), 1);
    EXPECT_EQ(ledger->StockOf("Leather"), 0);
    EXPECT_EQ(Stock("Steel"), "1");
    EXPECT_EQ(store->GetCurrentItem(), Kind("Sword"));
    EXPECT_EQ(store->itemScore, 0);
    EXPECT_FALSE(CanPressYes());
    EXPECT_EQ(Changer().levelToLoadName(), "ForgingScene");
    // A second press and a pick during the fade change nothing.
    ui->makeItem();
    EXPECT_EQ(ledger->StockOf("Steel"), 1);
    // Both the store and the ledger must keep the sword, since the forge scene reads the kind
    // after the shop is gone.
    ui->SelectItem(Kind("Dagger"));
    EXPECT_EQ(store->GetCurrentItem(), Kind("Sword"));
    EXPECT_EQ(ledger->HoveredItem, Kind("Sword"));
    // Long enough for the fade to end and the forge scene to load. The screen belongs to the scene
    // left behind, so ui is not used after this.
    game.Advance(2);
    EXPECT_EQ(game.engine().loadError(), "");
    EXPECT_EQ(game.engine().sceneName(), "ForgingScene");
    EXPECT_EQ(InventorySystem::instance->GetCurrentItem(), Kind("Sword"));
}

TEST_F(ShopScreen, TappingYesGoesToTheForge) {
    OpenMenu();
    Tap("Sword");
    Buy("Steel", 2);
    Buy("Leather", 1);
    game.TapText("Yes");
    game.Frames(3);
    game.TapText("Hammer and bar");
    game.Advance(2);
    EXPECT_EQ(game.engine().loadError(), "");
    EXPECT_EQ(game.engine().sceneName(), "ForgingScene");
    // The ledger persists across scenes, so the pointer taken in SetUp still holds here.
    EXPECT_EQ(ledger->StockOf("Steel"), 0);
    // Money goes only when materials are bought: two steel and one leather. The craft itself costs
    // nothing more.
    EXPECT_EQ(ledger->money, 30 - 2 * *ledger->PriceOf("Steel") - *ledger->PriceOf("Leather"));
}

TEST_F(ShopScreen, AFullInventoryRefusesTheCraft) {
    InventorySystem* store = InventorySystem::instance.get();
    while (!store->FullInventory()) store->GenerateRandomItem();
    ledger->money = 100;
    for (const char* m : {"Steel", "Steel", "Leather"}) ui->incrementMaterials(m);
    ui->SelectItem(Kind("Sword"));
    // Counted once the inventory is full, so the refusal can be shown to add or remove no item.
    const int32_t items = store->GetItemCount();
    ui->makeItem();
    EXPECT_FALSE(ui->craftConfirmed);
    EXPECT_EQ(ledger->StockOf("Steel"), 2);
    EXPECT_EQ(ui->noticeText->GetText(), ui->fullInventoryNotice);
    EXPECT_EQ(store->GetItemCount(), items);
    EXPECT_EQ(Changer().levelToLoadName(), "");
    // The refusal kept both the pick and the stock, so freeing one slot is enough and nothing is
    // picked or bought again.
    store->RemoveItem(0);  // room again: the same confirm goes through
    ui->makeItem();
    EXPECT_TRUE(ui->craftConfirmed);
}

TEST_F(ShopScreen, TheLabelsFollowChangesMadeOnTheLedgerItself) {
    // Nothing here goes through the screen: the ledger's change signal is all it hears.
    ledger->UpdateMoney(12);
    // UpdateMoney adds to the balance rather than setting it: 30 + 12 = 42.
    EXPECT_EQ(ui->nMoneyText->GetText(), "42");
    ledger->SetRep(73.6);
    // The bar shows whole points and drops the fraction, so 73.6 gives 73, not 74.
    EXPECT_EQ(ui->bar->value, 73);
    const int32_t steel = *ledger->PriceOf("Steel");
    ledger->incrementMaterials("Steel");
    EXPECT_EQ(Stock("Steel"), "1");
    EXPECT_EQ(ui->nMoneyText->GetText(), std::to_string(42 - steel));
    ledger->decrementMaterials("Steel");  // used up, not sold back: the money stays
    EXPECT_EQ(Stock("Steel"), "0");
    ledger->incrementMaterials("Steel");
    ledger->ResetInventory();  // sold back at the price paid
    EXPECT_EQ(Stock("Steel"), "0");
    // Two steel were bought from 42 and only the second was sold back, so the price of the used
    // one stays spent.
    EXPECT_EQ(ui->nMoneyText->GetText(), std::to_string(42 - steel));
}

TEST_F(ShopScreen, AScreenThatIsGoneStopsListening) {
    // Other objects may listen as well, so the test looks for a drop of one rather than for an
    // empty list.
    const size_t listeners = ledger->changed.size();
    ASSERT_GE(listeners, 1u);
    game.engine().Destroy(ui->gameObject());
    // The frame lets the destruction take effect before the listeners are counted again.
    game.Frame();
    EXPECT_EQ(ledger->changed.size(), listeners - 1);
    ledger->UpdateMoney(5);  // must not reach the destroyed screen
    EXPECT_EQ(ledger->money, 35);
}

TEST_F(ShopScreen, TheSliderShowsWholeReputation) {
    const std::pair<double, float> cases[] = {{55, 55}, {54.9, 54}, {10.2, 10}};
    for (const auto& [rep, shown] : cases) {
        // Written straight to the field, so the test asks the screen to refresh the bar itself.
        ledger->reputationValue = rep;
        ui->SetRep();
        EXPECT_EQ(ui->bar->value, shown) << rep;
    }
}

TEST_F(ShopScreen, TheMaterialsMenuOpensAndClosesByItsAnimation) {
    SceneObject* panel = game.Find("Materials Panel");
    auto* rect = panel->GetComponent<RectTransform>();
    auto* anim = panel->GetComponent<Animator>();
    // The resting place of the closed panel, kept to check that closing brings it back to the same
    // spot.
    const float hidden = rect->anchoredPosition.x;
    EXPECT_GT(rect->ReferenceRect().x, 1900);  // off the right edge
    OpenMenu();
    EXPECT_TRUE(anim->GetBool("open"));
    EXPECT_LT(rect->anchoredPosition.x, 0);
    // The right edge, x plus width, must lie within the 1920 wide reference screen, so the open
    // panel is not cut off.
    EXPECT_LT(rect->ReferenceRect().x + rect->ReferenceRect().w, 1920);
    Tap("Close");
    game.Advance(0.5);
    EXPECT_FALSE(anim->GetBool("open"));
    EXPECT_FLOAT_EQ(rect->anchoredPosition.x, hidden);
}

}  // namespace

namespace {

// The scene's wiring: each stock label sits in its material's row, each buy button buys that
// material, and each kind button picks a kind of the content.
TEST_F(ShopScreen, EveryRowAndButtonMatchesTheLedgerAndTheContent) {
    // The labels are matched by index, so their order in the scene must follow the order of the
    // ledger's names.
    for (size_t i = 0; i < ledger->materialsNames.size(); ++i) {
        const std::string& name = ledger->materialsNames[i];
        SCOPED_TRACE(name);
        Transform* row = ui->InventoryTextsInorder.at(i)->transform().parent();
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->gameObject().name, name + " Row");
        ASSERT_NE(game.Find(name + " Buy Label"), nullptr);
        EXPECT_EQ(game.Find(name + " Buy Label")->GetComponent<TextLabel>()->GetText(), "Buy " + name);
        const auto& calls = game.Find(name + " Buy Button")->GetComponent<Button>()->onClick;
        // Exactly one call for each button: a second one wired by mistake would buy twice on a
        // single tap.
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].method, "incrementMaterials");
        EXPECT_EQ(calls[0].arg, name);
    }
    // Goes from the content to the scene, so a kind added to the content without a button in the
    // shop fails here.
    for (const auto& kind : ContentLibrary::Instance().All<ItemData>()) {
        SCOPED_TRACE(kind->ID);
        SceneObject* button = game.Find(kind->ID + " Button");
        ASSERT_NE(button, nullptr) << "every kind of the content can be picked";
        const auto& calls = button->GetComponent<Button>()->onClick;
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].method, "SelectItem");
        // The button object is found by the kind's ID, but the argument carries the library's name
        // for it behind the "item:" prefix.
        EXPECT_EQ(calls[0].arg, "item:" + ContentLibrary::Instance().NameOf(kind.get()));
    }
}

}  // namespace
