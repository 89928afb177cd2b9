// The evening paper, the day and the season on their real scenes: sections from the day's sales,
// scrolling, the developer key, ending the day, and the season's summary after the last day.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <unistd.h>

#include "GameTestHelpers.h"
#include "app/Game.h"
#include "app/TempFolder.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/ContentLibrary.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextLabel.h"
#include "game/content/CharacterData.h"
#include "game/content/CustomerData.h"
#include "game/flow/GameManager.h"
#include "game/flow/MainMenuManager.h"
#include "game/flow/LevelChanger.h"
#include "game/flow/SaveSystem.h"
#include "game/inventory/InventorySystem.h"
#include "game/newspaper/NewspaperManager.h"
#include "game/newspaper/SeasonSummary.h"
#include "game/presentation/AudioManager.h"
#include "game/shop/ShopManager.h"

namespace {

// Runs the real scenes headless and checks what the newspaper builds from the shop ledger. A test
// puts sales or season figures on the ledger, calls Open to load the newspaper scene on them, then
// reads positions and texts or drives the page with touches, keys and direct calls. The ledger
// lives through scene changes within one run, so it can be read again once the day has ended. A
// restart replaces the whole game: from then on ledger and paper belong to the earlier run, and
// tests ask ShopManager::instance instead. Nothing may use paper before Open.
class Paper : public ::testing::Test {
protected:
    // The tests count on a queue of three whose first customer loves swords, so the run has a
    // fixed seed and the queue's length is checked here. A failed ASSERT in SetUp keeps the test
    // body from running.
    void SetUp() override {
        game = std::make_unique<Game>(Game::Headless({.seed = 4}));
        ASSERT_EQ(game->Load("ShopScene"), "");
        game->Frame();
        ledger = ShopManager::instance.get();
        ASSERT_NE(ledger, nullptr);
        ASSERT_EQ(ledger->npcQueue.size(), 3u);
    }
    // A later run of the game that finds this run's save in a data folder of its own.
    void RestartWithTheSave(const std::string& folderName) {
        // The path is asked for and the file copied while the first game still exists; only then
        // is that game dropped and a new one started on the copy.
        const std::filesystem::path file = SaveSystem::SavePath();
        const std::filesystem::path data =
            std::filesystem::temp_directory_path() / (folderName + "-" + std::to_string(::getpid()));
        std::filesystem::remove_all(data);  // a folder left by an earlier run under the same process id
        std::filesystem::create_directories(data);
        std::filesystem::copy_file(file, data / file.filename(), std::filesystem::copy_options::overwrite_existing);
        game.reset();
        laterRunData_ = TempFolder(data.string());
        game = std::make_unique<Game>(Game::Headless({.seed = 4, .dataDir = data.string()}));
    }
    void TearDown() override { game.reset(); }
    static std::shared_ptr<CraftedItem> Item(const char* kind) {
        return CraftedItem::Make(ContentLibrary::Instance().Get<ItemData>(kind), 1500, ShopManager::LivePrices());
    }
    // The newspaper after a day with these sales (one entry per customer, empty: no sale).
    void Open(std::vector<std::shared_ptr<CraftedItem>> sold) {
        // The ledger is filled before the scene loads, because one frame later the sections
        // already stand on the page. A null entry keeps a customer's place, so the position in
        // this list says who bought.
        ledger->itemsSold = std::move(sold);
        ledger->npcQueueIndex = 2;
        ASSERT_EQ(game->Load("NewspaperScene"), "");
        game->Frame();
        paper = game->FindComponent<NewspaperManager>();
        ASSERT_TRUE(paper);
        // The sections have already pushed this object down, so their height is added back to get
        // its place on an empty page. With two sections of 530 units that is 1060.
        bottomStart = Y(*game->Find("News Bottom")) + static_cast<float>(paper->sectionHeight * paper->newsCount);
    }
    static float Y(const SceneObject& o) { return RectTransform::Of(o)->anchoredPosition.y; }
    // The page's own offset: it grows as the reader moves down the paper, from 120 at the top to
    // yMax at the end.
    float PageY() const { return RectTransform::Of(paper->gameObject())->anchoredPosition.y; }
    // Sections are numbered from 1 in page order, not by customer. A null result is how the tests
    // see that a section was not made.
    SceneObject* Section(int n) { return game->Find("Section " + std::to_string(n)); }
    // Within a section child 0 is the picture, child 1 the headline and child 2 the story.
    static std::string Child(SceneObject& section, size_t i) {
        return section.transform().children().at(i)->gameObject().GetComponent<TextLabel>()->GetText();
    }
    // Only the sign matters to the tests: negative means the picture stands left of the centre,
    // positive right of it.
    static float PictureX(SceneObject& section) {
        return RectTransform::Of(section.transform().children().at(0)->gameObject())->anchoredPosition.x;
    }
    const CustomerData& Tastes(int i) const { return *ledger->npcQueue.at(static_cast<size_t>(i))->customerData; }
    // Each move gets a frame of its own, so the page sees a finger travelling and not one leap.
    // From 300 to 700 in five steps it passes 380, 460, 540, 620 and 700. The last move already
    // reaches toY, so lifting the finger adds no travel.
    void Drag(float fromY, float toY, int steps = 5) {
        game->TouchDown(0, {960, fromY});
        game->Frame();
        for (int i = 1; i <= steps; ++i) {
            game->TouchMove(0, {960, fromY + (toY - fromY) * static_cast<float>(i) / static_cast<float>(steps)});
            game->Frame();
        }
        game->TouchUp(0, {960, toY});
        game->Frames(2);
    }

    TempFolder laterRunData_;  // the later run's data folder, removed after the game has gone
    // Declared after laterRunData_ because members are destroyed in reverse order: the game goes
    // first, then the folder it was using.
    std::unique_ptr<Game> game;
    ShopManager* ledger = nullptr;
    Ref<NewspaperManager> paper;
    float bottomStart = 0;
};

// The second customer bought nothing and leaves no gap: the third customer's sale becomes Section
// 2, 530 units below Section 1, yet its texts still come from the third customer's data.
TEST_F(Paper, SalesToTheFirstAndThirdCustomerMakeTwoSectionsInTurn) {
    // Sir Bramble loves swords (outcome 0); Whisper does not love axes (outcome 1).
    Open({Item("Sword"), nullptr, Item("Axe")});
    EXPECT_EQ(paper->newsCount, 2);
    ASSERT_NE(Section(1), nullptr);
    ASSERT_NE(Section(2), nullptr);
    EXPECT_EQ(Section(3), nullptr);
    EXPECT_EQ(Y(*Section(1)), -620);
    EXPECT_EQ(Y(*Section(2)), -1150);
    EXPECT_EQ(RectTransform::Of(*Section(1))->anchoredPosition.x, 0);
    EXPECT_LT(PictureX(*Section(1)), 0) << "template 0: the picture on the left";
    EXPECT_GT(PictureX(*Section(2)), 0) << "template 1: the picture on the right";
    EXPECT_EQ(Child(*Section(1), 1), Tastes(0).headlines[0]);
    EXPECT_EQ(Child(*Section(1), 2), Tastes(0).storyText[0]);
    EXPECT_EQ(Section(1)->transform().children()[0]->gameObject().GetComponent<Image>()->sprite,
              Tastes(0).storyGraphics[0]);
    EXPECT_EQ(Child(*Section(2), 1), Tastes(2).headlines[1]);
    EXPECT_EQ(Child(*Section(2), 2), Tastes(2).storyText[1]);
    EXPECT_EQ(Y(*game->Find("News Bottom")), bottomStart - 1060);
    // An empty page scrolls to 520 and each section adds its 530, so two give 520 + 1060 = 1580.
    EXPECT_EQ(paper->yMax, 1580);
    EXPECT_FALSE(game->Find("Quiet Day")->activeSelf());
    EXPECT_EQ(game->Find("Date Line")->GetComponent<TextLabel>()->GetText(), "Day 1");
}

// The outcome is the index into the customer's headlines, 0 for a loved kind and 1 for another.
// All three cases sell to the first customer, and each Open loads the scene afresh, so the count
// stays 1 and does not add up.
TEST_F(Paper, OutcomesFollowWhetherTheKindIsLoved) {
    struct Case {
        const char* kind;
        size_t outcome;
    };
    for (const Case& c : {Case{"Sword", 0}, Case{"Shield", 1}, Case{"Axe", 1}}) {
        SCOPED_TRACE(c.kind);
        Open({Item(c.kind), nullptr, nullptr});
        ASSERT_EQ(paper->newsCount, 1);
        EXPECT_EQ(Child(*Section(1), 1), Tastes(0).headlines[c.outcome]);
    }
}

TEST_F(Paper, ADayWithoutSalesHasNoSections) {
    Open({nullptr, nullptr, nullptr});
    EXPECT_EQ(paper->newsCount, 0);
    EXPECT_EQ(Section(1), nullptr);
    EXPECT_EQ(paper->yMax, 520);
    EXPECT_EQ(Y(*game->Find("News Bottom")), bottomStart);
    EXPECT_TRUE(game->Find("Quiet Day")->activeSelf()) << "the empty page says why";
    // The key adds a test section, and with something to read the notice has to go.
    game->PressKey(Key::Space);
    game->Frames(3);
    EXPECT_FALSE(game->Find("Quiet Day")->activeSelf());
}

// One entry for a queue of three: the other customers are missing from the list, not null in it.
// The page has to stop at the end of the list and not at the length of the queue.
TEST_F(Paper, AShortRecordEndsThePageWhereItEnds) {
    Open({Item("Sword")});
    EXPECT_EQ(paper->newsCount, 1);
}

TEST_F(Paper, ScrollingStopsAtItsBoundsUnderOneFingerAndTheWheel) {
    Open({Item("Sword"), nullptr, Item("Axe")});
    EXPECT_EQ(PageY(), 120);
    Drag(300, 320, 2);  // 20 pixels up: the page rises 400 units
    EXPECT_NEAR(PageY(), 520, 0.01);
    // At 20 units a pixel these 400 pixels would carry the page 8000 units, far past the end, so
    // the bound is what stops it.
    Drag(300, 700);
    EXPECT_EQ(PageY(), 1580) << "stops at yMax";
    EXPECT_EQ(RectTransform::Of(paper->gameObject())->anchoredPosition.x, 0);
    Drag(700, 100);
    EXPECT_EQ(PageY(), 120) << "stops at yMin";
    // The wheel turned towards the user brings the page on, away from the user back.
    InputEvent wheel;
    wheel.type = InputEvent::Type::MouseWheel;
    wheel.scroll = {0, -2};
    // The wheel event goes straight into one engine frame. The same event is used again below with
    // only its scroll changed.
    game->engine().Frame(1.0 / 60, {wheel});
    EXPECT_EQ(PageY(), 120 + 2 * paper->wheelStep);
    // Fifty steps back against the two taken forward would overshoot the top, so this tests the
    // lower bound for the wheel as well.
    wheel.scroll = {0, 50};
    game->engine().Frame(1.0 / 60, {wheel});
    EXPECT_EQ(PageY(), 120);
}

TEST_F(Paper, TwoFingersDoNotScrollAndAStillFingerPlaysNoSound) {
    Open({Item("Sword"), nullptr, Item("Axe")});
    AudioSource& rustle =
        *AudioManager::instance->sfxSources.at(static_cast<size_t>(AudioManager::SFXTrack::Newspaper));
    game->TouchDown(0, {960, 300});
    game->Frame();
    // Half a second under a resting finger: touching alone must not start the sound, only movement
    // may.
    game->Advance(0.5);
    EXPECT_FALSE(rustle.isPlaying()) << "a touch that does not move";
    // The second finger lands before either one moves. Both then travel 200 pixels together, which
    // would take a single finger's page to its end, so an unmoved page shows that the pair was
    // ignored.
    game->TouchDown(1, {400, 300});
    game->Frame();
    for (int i = 1; i <= 5; ++i) {
        game->TouchMove(0, {960, 300.0f + 40.0f * static_cast<float>(i)});
        game->TouchMove(1, {400, 300.0f + 40.0f * static_cast<float>(i)});
        game->Frame();
    }
    EXPECT_EQ(PageY(), 120);
    EXPECT_FALSE(rustle.isPlaying());
    // Both fingers must be up before the drag, or it would not count as a single finger.
    game->TouchUp(0, {960, 500});
    game->TouchUp(1, {400, 500});
    game->Frames(2);
    Drag(300, 340);
    EXPECT_TRUE(rustle.isPlaying()) << "one moving finger rustles the page";
    EXPECT_GT(PageY(), 120);
}

// A test section follows the same rules as a sold one: it takes the next place, the next template
// in turn and another 530 units of scrolling.
TEST_F(Paper, TheSpaceKeyAddsATestSectionInTurn) {
    Open({Item("Sword"), nullptr, nullptr});
    game->PressKey(Key::Space);
    game->Frames(3);
    ASSERT_EQ(paper->newsCount, 2);
    EXPECT_EQ(Child(*Section(2), 1), "Test Headline");
    EXPECT_EQ(Child(*Section(2), 2), "Some more random text for testing the details section of the newspaper");
    EXPECT_EQ(Y(*Section(2)), -1150);
    EXPECT_GT(PictureX(*Section(2)), 0);
    EXPECT_EQ(paper->yMax, 1580);
}

TEST_F(Paper, EndingTheDayStartsTheNextOnceAndOpensTheShop) {
    Open({Item("Sword"), nullptr, nullptr});
    EXPECT_EQ(game->Find("End Day Button Label")->GetComponent<TextLabel>()->GetText(), "End the day");
    // Scrolls to the end of the page before the button there is tapped.
    Drag(300, 700);
    game->TapText("End the day");
    game->Frames(2);
    game->TapText("End the day");  // a second press while the page fades
    // Long enough for the fade and the change of scene to finish. Had the second press counted
    // too, the day below would be 3.
    game->Advance(1.5);
    EXPECT_EQ(game->engine().sceneName(), "ShopScene");
    EXPECT_EQ(ledger->day, 2);
    // Open had set this to 2, so 0 shows that the new day really starts with its first customer.
    EXPECT_EQ(ledger->npcQueueIndex, 0);
    EXPECT_TRUE(ledger->itemsSold.empty());
    EXPECT_EQ(ledger->npcQueue.size(), 3u);
    EXPECT_EQ(game->Find("Day Text")->GetComponent<TextLabel>()->GetText(), "Day 2");
    EXPECT_EQ(game->engine().FindWithTag("LevelChanger")->GetComponent<LevelChanger>()->daycount, 2);
    // The next day's paper carries its date.
    Open({nullptr, nullptr, nullptr});
    EXPECT_EQ(game->Find("Date Line")->GetComponent<TextLabel>()->GetText(), "Day 2");
    // Called directly, without a frame between, so only the page's own guard can hold back the
    // second call. The day counts up within the call: it goes from 2 to 3 at once, before any
    // fade.
    paper->OnEndDay();
    paper->OnEndDay();
    EXPECT_EQ(ledger->day, 3) << "once a page";
}

TEST_F(Paper, AfterTheLastDayTheSeasonIsSummedUpAndANewOneBegins) {
    // Day 8 is the last of the season. The figures all differ, so a summary row showing the wrong
    // one cannot pass. Open writes only the list of sales, not the tallies, which is why items
    // sold stays 7 in spite of the Sword.
    ledger->day = 8;
    ledger->itemsMade = 9;
    ledger->itemsSoldCount = 7;
    ledger->moneyEarned = 210;
    ledger->bestSale = 48;
    ledger->bestSaleItem = "Sword";
    ledger->raidsWon = 2;
    ledger->raidsLost = 1;
    // Money and materials are moved away from their starting values so that the reset to 30 gold
    // and no materials can be seen. The Shield and the extra gem are there to show what a new
    // season keeps.
    ledger->money = 180;
    ledger->materialsInventory["Iron"] = 3;
    InventorySystem::instance->inventory.push_back(Item("Shield"));
    // Holds the amount expected after the gem on the next line is added, for the comparison in the
    // new season.
    const int32_t rubies = InventorySystem::instance->GetGemAmount(InventorySystem::instance->gemTypes[0]) + 1;
    InventorySystem::instance->ChangeGemAmount(InventorySystem::instance->gemTypes[0], 1);
    Open({Item("Sword"), nullptr, nullptr});
    EXPECT_TRUE(paper->lastDay());
    EXPECT_EQ(game->Find("End Day Button Label")->GetComponent<TextLabel>()->GetText(), "See the season");
    Drag(300, 700);
    game->TapText("See the season");
    game->Advance(1.5);
    ASSERT_EQ(game->engine().sceneName(), "SeasonSummary");
    EXPECT_TRUE(ledger->seasonOver);
    // Each figure's label is an object named after its row with " Value" added.
    auto value = [&](const char* name) {
        return game->Find(std::string(name) + " Value")->GetComponent<TextLabel>()->GetText();
    };
    EXPECT_EQ(value("Days played"), "8");
    EXPECT_EQ(value("Items forged"), "9");
    EXPECT_EQ(value("Items sold"), "7");
    EXPECT_EQ(value("Money earned"), "210 gold");
    EXPECT_EQ(value("Best sale"), "48 gold (Sword)");
    EXPECT_EQ(value("Raids fought off"), "2");
    EXPECT_EQ(value("Raids lost"), "1");

    game->TapText("New season");
    game->Advance(1.5);
    ASSERT_EQ(game->engine().sceneName(), "ShopScene");
    EXPECT_EQ(ledger->day, 1);
    EXPECT_FALSE(ledger->seasonOver);
    EXPECT_EQ(ledger->money, 30);
    EXPECT_EQ(ledger->reputationValue, 50);
    EXPECT_TRUE(ledger->materialsInventory.empty());
    EXPECT_EQ(ledger->itemsMade, 0);
    EXPECT_EQ(ledger->raidsWon, 0);
    EXPECT_EQ(ledger->npcQueueIndex, 0);
    // The one item is the Shield put in above. The Sword was only in the day's sales and never in
    // the inventory.
    EXPECT_EQ(InventorySystem::instance->GetItemCount(), 1) << "the smith keeps the racks";
    EXPECT_EQ(InventorySystem::instance->GetGemAmount(InventorySystem::instance->gemTypes[0]), rubies)
        << "and the gems";
    EXPECT_EQ(game->Find("Day Text")->GetComponent<TextLabel>()->GetText(), "Day 1");
    EXPECT_EQ(game->Find("Money Text")->GetComponent<TextLabel>()->GetText(), "30");
    // Read back through the save system, so this checks what was stored and not the state in
    // memory. The kept Shield is the single saved item.
    auto saved = SaveSystem::LoadGame();
    ASSERT_TRUE(saved) << "the new season is saved at once";
    EXPECT_EQ(saved->dayCount.value_or(0), 1);
    EXPECT_EQ(saved->currency, 30);
    EXPECT_EQ(saved->inventorySaveData.size(), 1u);
}

TEST_F(Paper, TheSummaryLeadsToTheMainMenu) {
    ledger->day = 8;
    Open({nullptr, nullptr, nullptr});
    // Ends the day by a direct call, as the button is tested elsewhere. No best sale was ever
    // recorded in this run, so the summary must say "none" and not show an empty item name.
    paper->EndTheDay();
    game->Advance(1.5);
    ASSERT_EQ(game->engine().sceneName(), "SeasonSummary");
    EXPECT_EQ(game->Find("Best sale Value")->GetComponent<TextLabel>()->GetText(), "none");
    game->TapText("Main menu");
    game->Advance(1.5);
    EXPECT_EQ(game->engine().sceneName(), "MainMenu");
}

TEST_F(Paper, EndingTheDaySavesTheNextDayAndAContinuedGameOpensOnIt) {
    ASSERT_TRUE(GameManager::Instance);
    Open({Item("Sword"), nullptr, nullptr});
    paper->EndTheDay();
    game->Advance(1.5);
    ASSERT_EQ(game->engine().sceneName(), "ShopScene");
    ASSERT_TRUE(SaveSystem::SaveExists());
    auto saved = SaveSystem::LoadGame();
    ASSERT_TRUE(saved);
    // The save already holds the day to come, with the queue at its start and nothing handed over,
    // so a game continued from it does not repeat day 1.
    EXPECT_EQ(saved->dayCount.value_or(0), 2);
    EXPECT_EQ(saved->queueIndex, 0);
    EXPECT_TRUE(saved->givenItems.empty());

    // A later run with that save continues on day 2.
    RestartWithTheSave("smithy-paper");
    ASSERT_EQ(game->Load("ShopScene"), "");
    game->Frame();
    // The scene is loaded first because continuing needs its managers; the saved day is then put
    // into the new run's ledger.
    ASSERT_TRUE(GameManager::Instance->ContinueGame());
    EXPECT_EQ(ShopManager::instance->day, 2);
    // A new game starts the season over.
    ShopManager::instance->itemsMade = 4;
    // The tally was set to 4 just before, so that a reset to 0 can be told from a value that was
    // never touched.
    GameManager::Instance->StartNewGame();
    EXPECT_EQ(ShopManager::instance->day, 1);
    EXPECT_EQ(ShopManager::instance->itemsMade, 0);
}

TEST_F(Paper, ThePageHasThePauseMenu) {
    Open({Item("Sword"), nullptr, nullptr});
    game->TapObject("Pause Button");
    game->Frames(3);
    EXPECT_EQ(Time::timeScale(), 0.0f);
    // The same drag takes a running page to its end at 1580, so staying at 120 is the work of the
    // pause.
    Drag(300, 700);
    EXPECT_EQ(PageY(), 120) << "paused, the page stays";
    game->TapText("Resume");
    game->Frames(3);
    EXPECT_EQ(Time::timeScale(), 1.0f);
}

TEST_F(Paper, AFinishedSeasonIsSavedWithItsTallyAndContinuesAtItsSummary) {
    ledger->day = 8;
    ledger->itemsMade = 5;
    ledger->itemsSoldCount = 4;
    ledger->moneyEarned = 97;
    ledger->bestSale = 31;
    ledger->bestSaleItem = "Sword";
    ledger->raidsWon = 2;
    ledger->raidsLost = 1;
    Open({Item("Sword"), nullptr, nullptr});
    // After the last day the counter stays at 8 and seasonOver is set. That flag has to reach the
    // save, since the day alone cannot tell a finished season from one on its last day.
    paper->EndTheDay();
    game->Advance(1.5);
    ASSERT_EQ(game->engine().sceneName(), "SeasonSummary");
    ASSERT_TRUE(ledger->seasonOver);

    // The next run's "Continue" goes on at the summary, with the season's figures, not on day 8 again.
    RestartWithTheSave("smithy-season");
    ASSERT_EQ(game->Load("MainMenu"), "");
    game->Frames(2);
    MainMenuManager* menu = game->FindComponent<MainMenuManager>();
    ASSERT_TRUE(menu);
    // Continues through the menu, which has to choose the scene from the save: the summary for a
    // finished season, where an unfinished one goes on in the shop.
    menu->ContinueGame();
    game->Advance(1.5);
    EXPECT_EQ(game->engine().sceneName(), "SeasonSummary");
    // Fetched anew, because ledger still points to the shop of the run that has ended.
    ShopManager* restored = ShopManager::instance.get();
    ASSERT_TRUE(restored);
    EXPECT_TRUE(restored->seasonOver);
    EXPECT_EQ(restored->day, 8);
    EXPECT_EQ(restored->itemsMade, 5);
    EXPECT_EQ(restored->itemsSoldCount, 4);
    EXPECT_EQ(restored->bestSale, 31);
    EXPECT_EQ(restored->bestSaleItem, "Sword");
    EXPECT_EQ(restored->raidsWon, 2);
    EXPECT_EQ(restored->raidsLost, 1);
}

}  // namespace
