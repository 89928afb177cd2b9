// The main menu on the real scene: the consent question asked once, answers before the services
// are ready, a failed start-up that must not lock the player in, deleting data, the new-game
// question over a save, continuing, and the settings.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "GameTestHelpers.h"
#include "app/Runner.h"
#include "app/TempFolder.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Time.h"
#include "engine/services/LocalAnalytics.h"
#include "engine/services/Services.h"
#include "engine/ui/TextLabel.h"
#include "game/flow/GameManager.h"
#include "game/flow/MainMenuManager.h"
#include "game/flow/SaveSystem.h"
#include "game/inventory/InventorySystem.h"
#include "game/presentation/AudioManager.h"

namespace {
namespace fs = std::filesystem;

// Gives each test a data folder of its own. Opening a second game within a test uses the same
// folder and so acts as the next run of the program, with the save and the preferences of the
// first.
struct MainMenuTest : ::testing::Test {
    std::string dir = MakeTemporaryFolder();
    // Must stay below dir: members are initialised in the order they are declared, and this one
    // reads dir. It is destroyed after the test body, when the games opened there are gone.
    TempFolder owned{dir};

    // Loads the menu but runs no frame, so the services are not ready yet. The caller decides how
    // far start-up gets: one frame stays inside it, five are enough to finish it.
    Game Open() {
        Game game = Game::Headless({.seed = 1, .dataDir = dir});
        EXPECT_EQ(game.Load("MainMenu"), "");
        return game;
    }
    static MainMenuManager& Menu(Game& game) {
        auto* m = game.FindComponent<MainMenuManager>();
        EXPECT_NE(m, nullptr);
        return *m;
    }
    // True when the object and all its parents are active. A name that is not found also counts as
    // not shown.
    static bool Shown(Game& game, const std::string& name) {
        SceneObject* o = game.Find(name);
        return o && o->activeInHierarchy();
    }
    // Reads the text whether or not the object is visible, and gives a marker instead of crashing
    // when there is no label.
    static std::string LabelOf(Game& game, const std::string& name) {
        SceneObject* o = game.Find(name);
        TextLabel* l = o ? o->GetComponent<TextLabel>() : nullptr;
        return l ? l->GetText() : std::string("<no label>");
    }
};
}  // namespace

TEST_F(MainMenuTest, AnAnswerBeforeStartUpFinishesIsRefusedWithAWarning) {
    Game game = Open();
    game.Frame();
    MainMenuManager& menu = Menu(game);
    // The test has a point only while start-up is still going on. Should start-up ever finish
    // within one frame, this stops the test here.
    ASSERT_FALSE(menu.initialized());
    // Both answers are tried, since either one could slip past the check. Neither may close the
    // question, start collection or mark the question as answered.
    menu.ConsentGiven();
    menu.ConsentNotGiven();
    EXPECT_TRUE(LogHas(LogLevel::Warning, "Initialization is not complete. Please wait."));
    EXPECT_TRUE(Shown(game, "Consent Menu"));
    EXPECT_FALSE(Shown(game, "Start Menu"));
    EXPECT_FALSE(Services::Analytics().collecting());
    EXPECT_FALSE(GameManager::Instance->consent);
}

TEST_F(MainMenuTest, TheQuestionIsAskedOnceAndTheAnswerRemembered) {
    {
        // The block ends the first run, so that the second has nothing but the folder to learn the
        // answer from.
        Game game = Open();
        game.Frames(5);
        ASSERT_TRUE(Menu(game).initialized());
        EXPECT_TRUE(Shown(game, "Consent Menu"));
        game.TapText("Allow");
        game.Frames(3);
        EXPECT_FALSE(Shown(game, "Consent Menu"));
        EXPECT_TRUE(Shown(game, "Start Menu"));
        EXPECT_TRUE(Services::Analytics().collecting());
        EXPECT_FALSE(Shown(game, "Continue Button")) << "no save yet";
    }
    Game again = Open();
    // No tap this time: collection has to start again from the stored answer alone.
    again.Frames(5);
    EXPECT_FALSE(Shown(again, "Consent Menu")) << "a later start goes straight to the start menu";
    EXPECT_TRUE(Shown(again, "Start Menu"));
    EXPECT_TRUE(Services::Analytics().collecting()) << "the answer 'allow' starts collection again";
}

TEST_F(MainMenuTest, DecliningStartsNoCollectionAndStillOpensTheStartMenu) {
    Game game = Open();
    game.Frames(5);
    game.TapText("Don't allow");
    game.Frames(3);
    EXPECT_TRUE(Shown(game, "Start Menu"));
    EXPECT_FALSE(Services::Analytics().collecting());
    // The two flags differ: consent says that the question has been answered, tracking says what
    // the answer was. Declining therefore sets the first and leaves the second off.
    EXPECT_TRUE(GameManager::Instance->consent);
    EXPECT_FALSE(GameManager::Instance->tracking);
}

TEST_F(MainMenuTest, AFailedStartUpStillLetsThePlayerOnAndSaysSo) {
    Game game = Game::Headless({.seed = 1, .dataDir = dir});
    ServiceSettings::Analytics failing;
    failing.failInitialization = true;
    // Swapped in after the game has set up its services and before the menu loads, so that the
    // menu's start-up meets the failing one.
    Services::ReplaceAnalytics(std::make_unique<LocalAnalytics>(failing));
    ASSERT_EQ(game.Load("MainMenu"), "");
    game.Frames(5);
    MainMenuManager& menu = Menu(game);
    EXPECT_TRUE(menu.startupFailed());
    EXPECT_EQ(LabelOf(game, "Consent Notice"), Services::Localization().Get("analytics.unavailable"));
    // Checked against the literal words as well, because the line above would also pass if the
    // lookup failed in the same way on both sides.
    EXPECT_EQ(LabelOf(game, "Consent Notice"), "Analytics are unavailable");
    game.TapText("Allow");
    game.Frames(3);
    EXPECT_TRUE(Shown(game, "Start Menu")) << "the answer is taken";
    EXPECT_FALSE(Services::Analytics().collecting()) << "but nothing is collected";
    EXPECT_FALSE(fs::exists(LocalAnalytics::EventsFile()));
}

TEST_F(MainMenuTest, DeleteBeforeTheServicesAreReadyWaitsForThem) {
    // An events file as an earlier run would leave it, so that there is something to delete before
    // this run has collected anything.
    fs::create_directories(fs::path(dir) / "analytics");
    std::ofstream(fs::path(dir) / "analytics" / "events.jsonl") << "{\"name\":\"ForgingScore\"}\n";
    Game game = Open();
    game.Frame();
    MainMenuManager& menu = Menu(game);
    ASSERT_FALSE(menu.initialized());
    // The request is remembered, not refused as an answer to the question would be. The frames
    // below carry it out once the services are ready, without a second call.
    menu.DeleteData();
    EXPECT_TRUE(menu.deletionWaiting());
    EXPECT_TRUE(fs::exists(LocalAnalytics::EventsFile())) << "not yet";
    game.Frames(5);
    EXPECT_FALSE(menu.deletionWaiting());
    EXPECT_FALSE(fs::exists(LocalAnalytics::EventsFile()));
    EXPECT_FALSE(Services::Analytics().collecting());
    EXPECT_EQ(LabelOf(game, "Settings Notice"), "Your data has been deleted");
}

TEST_F(MainMenuTest, TheStartMenuOnlyShowsAndExitHidesIt) {
    Game game = Open();
    game.Frames(5);
    MainMenuManager& menu = Menu(game);
    // Called twice because of the name: a real toggle would hide the menu again on the second
    // call, but this one just shows it.
    menu.ToggleNewGamePopup();
    menu.ToggleNewGamePopup();
    EXPECT_TRUE(Shown(game, "Start Menu"));
    menu.ExitNewGamePopup();
    EXPECT_FALSE(Shown(game, "Start Menu"));
}

TEST_F(MainMenuTest, NewGameOverASaveAsksFirstThenStartsAfresh) {
    {
        Game game = Open();
        game.Frames(5);
        game.TapText("Allow");
        game.Frames(2);
        game.TapText("New game");
        // Enough frames for the change of scene to finish; the next line confirms it.
        game.Frames(60);
        ASSERT_EQ(game.engine().sceneName(), "ShopScene");
        ASSERT_TRUE(SaveSystem::SaveExists()) << "a new game is written at once";
        // Makes the save differ from a new game: 30 + 70 = 100, the amount looked for after
        // Cancel, and one item in the store.
        ShopManager::instance->UpdateMoney(70);
        InventorySystem::instance->GenerateRandomItem();
        GameManager::Instance->SaveGame();
    }
    Game game = Open();
    game.Frames(5);
    ASSERT_TRUE(Shown(game, "Continue Button"));
    // Finding a save shows the Continue button but does not load it: the ledger still holds the
    // starting money, not the 100 that was saved.
    ASSERT_EQ(ShopManager::instance->money, 30) << "nothing is restored before Continue";
    game.TapText("New game");
    game.Frames(2);
    EXPECT_TRUE(Shown(game, "New Game Popup"));
    EXPECT_EQ(LabelOf(game, "New Game Question"), "Start a new game? Your saved game will be replaced.");
    game.TapText("Cancel");
    game.Frames(2);
    EXPECT_FALSE(Shown(game, "New Game Popup"));
    // Read from the file and not from the ledger, since the point is that asking the question has
    // not touched the save.
    EXPECT_TRUE(SaveSystem::LoadGame()->currency == 100) << "cancel keeps the save";

    game.TapText("New game");
    game.Frames(2);
    game.TapObject("Confirm New Game Button");
    game.Frames(60);
    EXPECT_EQ(game.engine().sceneName(), "ShopScene");
    // The money, the items and the place in the queue are all reset in memory, and the file is
    // overwritten too. If one of them kept its old value, the new game would begin with remains of
    // the old one.
    EXPECT_EQ(ShopManager::instance->money, ShopManager::kStartingMoney);
    EXPECT_TRUE(InventorySystem::instance->inventory.empty());
    EXPECT_EQ(ShopManager::instance->npcQueueIndex, 0);
    EXPECT_EQ(SaveSystem::LoadGame()->currency, ShopManager::kStartingMoney) << "the old save is replaced";
}

TEST_F(MainMenuTest, ContinueRestoresTheStoresAndSkipsUnknownNames) {
    // The save is written before any game exists, so the folder has to be set by hand for SavePath
    // to point into it.
    DataFolder::SetPath(dir);
    // A save that mixes known names with unknown ones in its items, customers, gems and materials,
    // as happens when the game's content changes between runs. Loading must keep what it knows and
    // warn about the rest.
    ASSERT_EQ(
        WriteFileAtomically(
            SaveSystem::SavePath(),
            R"({"currency":77,"inventorySaveData":[{"itemName":"Axe","gemName":"Opal","itemGrade":2100},)"
            R"({"itemName":"Spoon","gemName":"","itemGrade":5}],"customerQueue":["Whisper","Nobody","Sir Bramble"],)"
            R"("givenItems":[{"itemName":"Sword","gemName":"Ruby","itemGrade":1500}],"queueIndex":1,"dayCount":2,)"
            R"("reputation":70,"gemInventory":{"Ruby":4,"Glass":9},"materialsInventory":{"Iron":3,"Gold":1}})"),
        "");
    Game game = Open();
    game.Frames(5);
    game.TapText("Allow");
    game.Frames(2);
    game.TapText("Continue");
    game.Frames(60);
    ASSERT_EQ(game.engine().sceneName(), "ShopScene");
    const ShopManager& ledger = *ShopManager::instance;
    const InventorySystem& store = *InventorySystem::instance;
    EXPECT_EQ(ledger.money, 77);
    EXPECT_EQ(ledger.reputationValue, 70);
    // Two items were saved. The spoon is an unknown kind and is left out; the axe stays, but
    // without its unknown gem, so losing a gem does not cost the item.
    ASSERT_EQ(store.inventory.size(), 1u);
    EXPECT_EQ(store.inventory[0]->data->ID, "Axe");
    EXPECT_EQ(store.inventory[0]->gData, nullptr);
    EXPECT_EQ(store.inventory[0]->scoreVal, 2100);
    // Three names were saved and "Nobody" is dropped, so the later customer moves up one place.
    ASSERT_EQ(ledger.npcQueue.size(), 2u);
    EXPECT_EQ(ledger.npcQueue[0]->name, "Whisper");
    // The index is restored as saved and not adjusted to the shorter queue: 1 pointed at "Nobody"
    // in the file and now points at "Sir Bramble".
    EXPECT_EQ(ledger.npcQueueIndex, 1);
    ASSERT_EQ(ledger.itemsSold.size(), 1u);
    EXPECT_EQ(ledger.itemsSold[0]->gData->name, "Ruby");
    EXPECT_EQ(store.gemInventory.at("Ruby"), 4);
    // Unknown gems and materials get no entry at all, not even one with a count of 0.
    EXPECT_EQ(store.gemInventory.count("Glass"), 0u);
    EXPECT_EQ(ledger.StockOf("Iron"), 3);
    EXPECT_FALSE(ledger.HasStockEntry("Gold"));
    EXPECT_EQ(GameManager::Instance->dayCount, 2);
    // The start shared by all five warnings: the path of the save and the word member. Each part
    // then adds the field and the unknown name, so a message leads straight to the place in the
    // file.
    const std::string file = SaveSystem::SavePath() + ": member '";
    for (const char* part : {"inventorySaveData': unknown gem 'Opal'", "inventorySaveData': unknown item 'Spoon'",
                             "customerQueue': unknown character 'Nobody'", "gemInventory': unknown gem 'Glass'",
                             "materialsInventory': unknown material 'Gold'"})
        EXPECT_TRUE(LogHas(LogLevel::Warning, file + part)) << part;
}

TEST_F(MainMenuTest, SettingsToggleTheMusicAndTheEffects) {
    Game game = Open();
    game.Frames(5);
    game.TapText("Allow");
    game.Frames(2);
    game.TapText("Settings");
    game.Frames(2);
    ASSERT_TRUE(Shown(game, "Settings Menu"));
    EXPECT_EQ(LabelOf(game, "Music Label"), "Music: On");
    EXPECT_EQ(LabelOf(game, "Effects Label"), "Sound effects: On");
    EXPECT_EQ(LabelOf(game, "Analytics Label"), "Analytics: On");
    ASSERT_NE(game.Find("Deutsch Button"), nullptr) << "one button per language";
    ASSERT_NE(game.Find("English Button"), nullptr);
    // The label doubles as the button's text, so the tap finds it by its present state; afterwards
    // it reads "Music: Off".
    game.TapText("Music: On");
    game.Frames(2);
    game.TapText("Sound effects: On");
    game.Frames(2);
    float bgm = 0, sfx = 0;
    ASSERT_TRUE(AudioManager::instance->mixer->GetFloat("BGM", bgm));
    ASSERT_TRUE(AudioManager::instance->mixer->GetFloat("SFX", sfx));
    // Switching off turns the mixer group down to -40; switched on, it stands at 0, as the next
    // test shows.
    EXPECT_EQ(bgm, -40.0f);
    EXPECT_EQ(sfx, -40.0f);
    EXPECT_EQ(LabelOf(game, "Music Label"), "Music: Off");
    EXPECT_EQ(LabelOf(game, "Effects Label"), "Sound effects: Off");
    game.TapText("Analytics: On");
    game.Frames(2);
    EXPECT_FALSE(Services::Analytics().collecting());
    EXPECT_EQ(LabelOf(game, "Analytics Label"), "Analytics: Off");
    game.TapText("Deutsch");
    game.Frames(2);
    // Position 0 is German. The default of -1 makes sure that the value was really stored.
    EXPECT_EQ(Services::Preferences().GetInt("SelectedLocaleID", -1), 0) << "the choice is kept for the next start";
    EXPECT_EQ(LabelOf(game, "Back Button Label"), "Zurück");
    game.TapText("Zurück");
    game.Frames(2);
    EXPECT_FALSE(Shown(game, "Settings Menu"));
    // The menu has changed language in the meantime, so its button has to be found by the German
    // text.
    game.TapText("Einstellungen");
    game.Frames(2);
    ASSERT_TRUE(Shown(game, "Settings Menu"));
    game.PressKey(Key::Escape);
    game.Frames(3);
    EXPECT_FALSE(Shown(game, "Settings Menu")) << "Escape backs out too";
}

TEST_F(MainMenuTest, TheSoundSwitchesAreKeptForTheNextRun) {
    {
        Game game = Open();
        game.Frames(5);
        MainMenuManager& menu = Menu(game);
        // One press for the music and two for the effects: the music must come back off and the
        // effects on. That shows that the last state is kept, and not merely that a switch was
        // touched.
        menu.ToggleMusic();
        menu.ToggleEffects();
        menu.ToggleEffects();
    }
    Game game = Open();
    // Nothing is pressed in this run, so the levels below come from start-up applying the stored
    // switches.
    game.Frames(3);
    float bgm = 0, sfx = 0;
    ASSERT_TRUE(AudioManager::instance->mixer->GetFloat("BGM", bgm));
    ASSERT_TRUE(AudioManager::instance->mixer->GetFloat("SFX", sfx));
    EXPECT_EQ(bgm, -40.0f) << "the music stays off";
    EXPECT_EQ(sfx, 0.0f) << "the effects were switched back on";
}

TEST_F(MainMenuTest, QuitShowsOnlyWhereThePlatformCanQuit) {
    for (bool canQuit : {true, false}) {
        Game game = Game::Headless({.seed = 1, .dataDir = dir});
        // Set before the load, so that the menu finds the setting when it decides whether to show
        // the button.
        Application::SetCanQuit(canQuit);
        ASSERT_EQ(game.Load("MainMenu"), "");
        game.Frames(3);
        EXPECT_EQ(game.Find("Quit Button")->activeSelf(), canQuit);
    }
}

TEST_F(MainMenuTest, GoingToTheBackgroundSavesAGameUnderWayButNotTheMenu) {
    Game game = Open();
    game.Frames(5);
    // The question has not been answered and no game has begun. Saving here would create a file,
    // and with it a Continue button for a game that was never played.
    Application::WentToBackground();
    EXPECT_FALSE(SaveSystem::SaveExists()) << "no game is under way on the menu";
    game.TapText("Allow");
    game.Frames(2);
    game.TapText("New game");
    game.Frames(60);
    ASSERT_EQ(game.engine().sceneName(), "ShopScene");
    // Changed after the save that a new game writes at once, so the amount in the file proves that
    // going to the background wrote it again: 30 + 12 = 42.
    ShopManager::instance->UpdateMoney(12);
    // No frame runs between this call and reading the file: the save has to be complete when the
    // call returns, as the system may stop a program in the background.
    Application::WentToBackground();
    auto saved = SaveSystem::LoadGame();
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(saved->currency, ShopManager::kStartingMoney + 12);
}

// Saved at the forge after its score was counted: the game goes on at the forge as it was
// when the forge began, so the craft is neither lost nor scored twice.
TEST_F(MainMenuTest, AGameSavedAtTheForgeGoesOnThereAsTheForgeBegan) {
    // Lives outside the block, so that the amount seen in the first run can be compared in the
    // second.
    int32_t stockAtForge = 0;
    {
        Game game = Open();
        game.Frames(5);
        game.TapText("Allow");
        game.Frames(2);
        game.TapText("New game");
        game.Frames(60);
        ASSERT_EQ(game.engine().sceneName(), "ShopScene");
        // Orders a shield, buys three Wood, one Iron and one Leather, agrees, and picks the hammer
        // and bar. Each line starts with its time in seconds.
        ASSERT_EQ(game.PlayScript(
                      "0.1 tap-text Shield\n0.4 tap-text Materials\n1.2 tap-text Buy Wood\n1.5 tap-text Buy Wood\n"
                      "1.8 tap-text Buy Wood\n1.9 tap-text Buy Iron\n2.0 tap-text Buy Leather\n2.2 tap-text Close\n2.8 "
                      "tap-text Yes\n"
                      "2.9 tap-text Hammer and bar\n"),
                  "");
        // The last tap comes at 2.9 seconds; the rest of the time is for the change to the forge.
        game.Advance(4.1);
        ASSERT_EQ(game.engine().sceneName(), "ForgingScene");
        // Read on arrival at the forge. The restored stock must equal it, so the materials are
        // neither given back nor taken a second time.
        stockAtForge = ShopManager::instance->StockOf("Wood");
        InventorySystem::instance->AddScore(900);  // what the fifth strike adds
        game.Advance(1);
        GameManager::Instance->SaveGame();
    }
    Game game = Open();
    game.Frames(5);
    game.TapText("Continue");
    game.Frames(60);
    EXPECT_EQ(game.engine().sceneName(), "ForgingScene");
    // The 900 points were in the ledger of the craft when the game was saved, yet they are not
    // restored. The forging is played again from its start, and keeping them would count it twice.
    EXPECT_EQ(InventorySystem::instance->itemScore, 0);
    EXPECT_EQ(InventorySystem::instance->itemType->ID, "Shield");
    EXPECT_EQ(ShopManager::instance->StockOf("Wood"), stockAtForge);
    EXPECT_EQ(ShopManager::instance->money, 30 - 3 * 1 - 4 - 3);  // three Wood at 1, Iron 4, Leather 3
    // The craft is still under way: the kind is remembered as the current item, but no finished
    // shield may appear in the store.
    EXPECT_TRUE(InventorySystem::instance->inventory.empty());
}
