// The pause menu on small fixture scenes (Escape and the on-screen controls) and, as the
// prefab every play scene holds, in the shop.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/Game.h"
#include "engine/core/Time.h"
#include "engine/ui/TextLabel.h"
#include "game/flow/SaveMenu.h"
#include "game/flow/SaveSystem.h"
#include "game/shop/ShopManager.h"

namespace {
const std::string kFixtures = SMITHY_SOURCE_DIR "/tests/game/fixtures/";

// A fixed seed makes each run draw the same numbers.
Game NewGame() {
    GameOptions options;
    options.seed = 1;
    return Game::Headless(options);
}

// The game is a member, so it exists before SetUp loads the scene into it, and each test gets its
// own.
struct PauseMenuTest : ::testing::Test {
    Game game = NewGame();
    void SetUp() override {
        ASSERT_EQ(game.Load(kFixtures + "PauseMenu.json"), "");
        game.Frame();
    }
    // Looks the panel up on each call and does not check for null, so a scene used with it must
    // hold an object of that name.
    bool PanelShown() { return game.Find("Menu Panel")->activeSelf(); }
};
}  // namespace

TEST_F(PauseMenuTest, EscapeShowsThePanelAndStopsTime) {
    game.PressKey(Key::Escape);
    game.Frames(2);
    EXPECT_TRUE(PanelShown());
    EXPECT_EQ(Time::timeScale(), 0.0f);
    const double before = Time::time();
    game.Advance(1);
    // Exact equality is meant: the frames still run while paused, but each adds nothing to game
    // time.
    EXPECT_EQ(Time::time(), before) << "game time stands still while paused";
}

TEST_F(PauseMenuTest, EscapeTwiceHidesThePanelAndLeavesTimeRunning) {
    game.PressKey(Key::Escape);
    game.Frames(3);
    game.PressKey(Key::Escape);
    game.Frames(3);
    EXPECT_FALSE(PanelShown());
    EXPECT_EQ(Time::timeScale(), 1.0f);
}

TEST_F(PauseMenuTest, HeldEscapeTogglesOnce) {
    // The key is never released. The panel must answer the press and not the held state, or it
    // would flicker through these thirty frames.
    game.KeyDown(Key::Escape);
    game.Frames(30);
    EXPECT_TRUE(PanelShown());
    EXPECT_EQ(Time::timeScale(), 0.0f);
}

TEST_F(PauseMenuTest, PauseButtonAndResumeDoWhatEscapeDoes) {
    auto* menu = game.FindComponent<SaveMenu>();
    ASSERT_NE(menu, nullptr);
    // No frame runs between these calls and their checks: panel and time scale change within the
    // call. Only Escape needs frames, as it arrives through the input.
    menu->TogglePanel();  // the pause button's binding
    EXPECT_TRUE(PanelShown());
    EXPECT_EQ(Time::timeScale(), 0.0f);
    menu->Resume();
    EXPECT_FALSE(PanelShown());
    EXPECT_EQ(Time::timeScale(), 1.0f);
    menu->TogglePanel();
    game.PressKey(Key::Escape);
    game.Frames(2);
    EXPECT_FALSE(PanelShown()) << "Escape closes a panel the button opened";
    EXPECT_EQ(Time::timeScale(), 1.0f);
}

TEST_F(PauseMenuTest, QuitAsksThePlatformToQuit) {
    // The request is static and outlives a game, so it is cleared before, to prove that QuitGame
    // sets it, and after, to keep it from later tests.
    Application::ClearQuit();
    game.FindComponent<SaveMenu>()->QuitGame();
    EXPECT_TRUE(Application::quitRequested());
    Application::ClearQuit();
}

TEST(PauseMenu, QuitIsHiddenWhereThePlatformCannotQuit) {
    for (bool canQuit : {true, false}) {
        Game game = NewGame();
        // Set before the load, so the menu finds the answer when its scene starts.
        Application::SetCanQuit(canQuit);
        ASSERT_EQ(game.Load(kFixtures + "PauseMenu.json"), "");
        game.Frame();
        EXPECT_EQ(game.Find("Quit")->activeSelf(), canQuit);
        // The setting is global too, and later tests expect a platform that can quit.
        Application::SetCanQuit(true);
    }
}

TEST(PauseMenu, EscapeWithoutAPanelChangesNothing) {
    Game game = NewGame();
    ASSERT_EQ(game.Load(kFixtures + "PauseMenuWithoutPanel.json"), "");
    game.Frame();
    // The half shows that Escape does not put time back to 1, and the 0 that it does not set
    // stopped time going.
    for (float scale : {1.0f, 0.5f, 0.0f}) {
        Time::SetTimeScale(scale);
        game.PressKey(Key::Escape);
        game.Frames(2);
        EXPECT_EQ(Time::timeScale(), scale);
    }
}

TEST(SceneLoad, LoadingASceneLetsTimeRunAgain) {
    Game game = NewGame();
    ASSERT_EQ(game.Load(kFixtures + "PauseMenu.json"), "");
    game.Frame();
    // Paused, then a control loads a scene directly (at the end of the frame).
    game.PressKey(Key::Escape);
    game.Frames(2);
    ASSERT_EQ(Time::timeScale(), 0.0f);
    // Only asks for the scene; the change comes in the frame that follows, so the checks wait for
    // it.
    game.engine().LoadScene(kFixtures + "PauseMenuWithoutPanel.json");
    game.Frame();
    EXPECT_EQ(game.engine().sceneName(), "PauseMenuWithoutPanel");
    EXPECT_EQ(Time::timeScale(), 1.0f);
    // And a load at once does the same.
    Time::SetTimeScale(0);
    ASSERT_EQ(game.Load(kFixtures + "PauseMenu.json"), "");
    // No frame has run since the load, so the load itself must have restored the scale.
    EXPECT_EQ(Time::timeScale(), 1.0f);
}

// The pause menu prefab in a real scene: Save writes the game and says so; a failed save says that.
TEST(PauseMenuPrefab, SaveWritesTheGameAndSaysWhetherItWorked) {
    Game game = NewGame();
    ASSERT_EQ(game.Load("ShopScene"), "");
    game.Frames(3);
    game.TapObject("Pause Button");
    game.Frames(2);
    ASSERT_TRUE(game.Find("Menu Panel")->activeSelf());
    game.TapText("Save");
    game.Frames(2);
    // Finds the label again on each call, so it reads the text as it stands after each save.
    auto confirmation = [&] { return game.Find("Save Confirmation")->GetComponent<TextLabel>()->GetText(); };
    EXPECT_EQ(confirmation(), "Game saved");
    // Read back from the file and compared with the running shop, so the message is not taken at
    // its word.
    auto saved = SaveSystem::LoadGame();
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(saved->currency, ShopManager::instance->money);
    EXPECT_EQ(saved->scene.value_or(""), "ShopScene");

    // A folder on the path of the temporary file keeps it from being opened, which makes the save
    // fail without touching the one already written.
    std::filesystem::create_directories(SaveSystem::SavePath() + ".tmp");  // the next write cannot start
    game.TapText("Save");
    game.Frames(2);
    EXPECT_EQ(confirmation(), "The game could not be saved");
    game.TapText("Resume");
    game.Frames(2);
    EXPECT_FALSE(game.Find("Menu Panel")->activeSelf());
    EXPECT_EQ(Time::timeScale(), 1.0f);
}
