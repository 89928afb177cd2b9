// Leaving the forging scene, which presses count as strikes, and the scene flow around it.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/core/ContentLibrary.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "game/content/ItemData.h"
#include "game/flow/LevelChanger.h"
#include "game/flow/SaveMenu.h"
#include "game/inventory/InventorySystem.h"
#include "game/presentation/AudioManager.h"
#include "tests/game/ForgingTestSupport.h"

namespace {
// Puts the forge on the given kind by way of the store. The forge is loaded twice because its
// script takes the kind from the store at set-up: selecting alone would leave the script already
// running with the earlier kind. A failed ASSERT here returns from this helper only, so callers
// still check that they found the forge.
void ForgeKind(Game& game, const std::string& kind) {
    auto item = ContentLibrary::Instance().Get<ItemData>(kind);
    ASSERT_NE(item, nullptr) << kind;
    // The day opens in the shop, whose ledger prices the finished craft.
    ASSERT_EQ(game.Load("ShopScene"), "");
    game.Frame();
    ASSERT_EQ(game.Load("ForgingScene"), "");
    game.Frame();
    InventorySystem::instance->SelectItem(item);
    ASSERT_EQ(game.Load("ForgingScene"), "");  // the store is persistent: its kind stays
    game.Frame();
}
}  // namespace

// A kind that needs no grindstone is finished on leaving the forge, while a blade still has a step
// to go. So Shield leads to ShopScene with one item more in the store, and Dagger leads to
// SharpeningV2 with the count unchanged.
TEST(ForgingRoute, EndGameRoutesByTheKindBeingForged) {
    struct Case {
        std::string kind;
        std::string scene;  // empty: stays in the forging scene
        bool finishesCraft;
    };
    const Case cases[] = {
        {"Shield", "ShopScene", true},    {"Hammer", "ShopScene", true},  {"Dagger", "SharpeningV2", false},
        {"Sword", "SharpeningV2", false}, {"Axe", "SharpeningV2", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        Game game = NewGame();
        ForgeKind(game, c.kind);
        auto* forge = game.FindComponent<ForgingScript>();
        ASSERT_NE(forge, nullptr);
        EXPECT_EQ(forge->weapon, c.kind) << "filled from the store's current kind at set-up";
        // This pointer is used again after the scene has changed, which holds only because the
        // store outlives scene loads.
        InventorySystem* store = InventorySystem::instance.get();
        const int items = store->GetItemCount();
        // Emptied after set-up, so that the messages checked below can only come from leaving the
        // forge.
        Log::Clear();
        // P takes the round to its results without a strike; the results canvas has to be up
        // before "Next Button" can be tapped.
        game.PressKey(Key::P);
        game.Advance(2.2);
        ASSERT_TRUE(forge->ResultsCanvas->enabled());
        game.TapObject("Next Button");
        game.Frames(3);
        EXPECT_TRUE(Log::Contains("button clicked for end game"));
        EXPECT_EQ(game.engine().sceneName(), c.scene);
        EXPECT_EQ(store->GetItemCount(), items + (c.finishesCraft ? 1 : 0));
        EXPECT_EQ(Log::Contains("loading customer scene"), c.finishesCraft);
        EXPECT_EQ(Log::Contains("loading sharpening scene"), !c.finishesCraft);
    }
}

// The kind is matched exactly: lower case, a trailing space and the empty string all count as
// unknown. The round still stops, with gameStart false and the speed at 0, but no scene is loaded
// and no item is added.
TEST(ForgingRoute, AnUnknownKindStaysInTheForgingScene) {
    for (const char* kind : {"", "shield", "Sword ", "Bow"}) {
        SCOPED_TRACE(kind);
        Game game = NewGame();
        ASSERT_EQ(game.Load("ForgingScene"), "");
        game.Frame();
        auto* forge = game.FindComponent<ForgingScript>();
        ASSERT_NE(forge, nullptr);
        // Set on the script itself, past the store, since these names need not belong to any item
        // the store could select.
        forge->weapon = kind;
        const int items = InventorySystem::instance->GetItemCount();
        forge->EndGame();
        game.Frames(2);
        EXPECT_EQ(game.engine().sceneName(), "ForgingScene");
        EXPECT_FALSE(forge->gameStart);
        EXPECT_EQ(forge->currentSpeed, 0.0f);
        EXPECT_EQ(InventorySystem::instance->GetItemCount(), items);
    }
}

TEST_F(ForgingScene, EscapeAndPausedPressesAreNoStrikes) {
    // With the cooldown over, a strike would be accepted, so the zero counts below are owed to the
    // pause and not to the wait between strikes.
    WaitOutCooldown();
    game.PressKey(Key::Escape);
    game.Frames(2);
    EXPECT_EQ(Time::timeScale(), 0.0f);
    game.PressKey(Key::Space);
    game.Frames(2);
    game.Tap({960, 200});
    game.Frames(2);
    EXPECT_EQ(forge->clicks, 0);
    game.PressKey(Key::Escape);
    game.Frames(2);
    EXPECT_EQ(Time::timeScale(), 1.0f);
    // Checked again once time runs, so that neither the closing Escape nor a press made during the
    // pause is counted late.
    EXPECT_EQ(forge->clicks, 0);
}

TEST_F(ForgingScene, PressesOnControlsAreNoStrikes) {
    game.TapObject("Pause Button");
    game.Frames(3);
    EXPECT_EQ(Time::timeScale(), 0.0f);
    EXPECT_TRUE(game.Find("Menu Panel")->activeSelf());
    game.TapObject("Resume Button");
    game.Frames(3);
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_FALSE(game.Find("Menu Panel")->activeSelf());
    EXPECT_EQ(forge->clicks, 0);
    // A tap anywhere else is a strike, as a key is.
    game.Tap({960, 200});
    game.Frames(2);
    EXPECT_EQ(forge->clicks, 1);
    // The next press must fall outside the cooldown of the tap before it, or it would not count.
    WaitOutCooldown();
    // Press and release come in separate frames and must make one strike together: the count goes
    // from 1 to 2, not to 3.
    game.MouseDown({960, 200});
    game.Frame();
    game.MouseUp({960, 200});
    game.Frame();
    EXPECT_EQ(forge->clicks, 2);
}

TEST_F(ForgingScene, TheForgeMusicPlaysAndTheVictorySoundEndsTheGame) {
    ASSERT_NE(AudioManager::instance.get(), nullptr);
    EXPECT_EQ(game.State()["persistent"]["AudioManager"]["currMusicPlaying"], "forge");
    Log::Clear();
    game.PressKey(Key::P);
    game.Frame();
    EXPECT_TRUE(Log::Contains("Now Playing sound Victory") || Log::Contains("Now Playing sound Victory (OneShot)"));
}

TEST(ForgingRoute, ShieldsAndHammersGoBackToTheShopMusic) {
    Game game = NewGame();
    ForgeKind(game, "Shield");
    auto* forge = game.FindComponent<ForgingScript>();
    ASSERT_NE(forge, nullptr);
    // Called directly, without the results canvas; a single frame later the track must already
    // have gone from "forge" to "menu".
    forge->EndGame();
    game.Frame();
    EXPECT_EQ(game.State()["persistent"]["AudioManager"]["currMusicPlaying"], "menu");
}

TEST(SceneFlow, AFadeLoadsTheLastTargetOnce) {
    Game game = NewGame();
    ASSERT_EQ(game.Load("ForgingScene"), "");
    game.Frame();
    SceneObject* o = game.engine().FindWithTag("LevelChanger");
    ASSERT_NE(o, nullptr);
    auto* changer = o->GetComponent<LevelChanger>();
    ASSERT_NE(changer, nullptr);
    EXPECT_EQ(Time::targetFrameRate(), 300);
    // A long press calls it every frame; a different target on the way is refused: once the
    // screen goes dark the scene being left sends the player nowhere else.
    for (int i = 0; i < 20; ++i) {
        // The first ten calls name the scene the fade began with and are counted; the ten after
        // name another and are not. That gives 10 fadeRequests from 20 calls, and NewspaperScene
        // is the one loaded.
        changer->FadeToLevel(i < 10 ? "NewspaperScene" : "RobberyScene");
        game.Frame();
        ASSERT_EQ(game.engine().sceneName(), "ForgingScene") << "no load before the fade ends";
    }
    EXPECT_EQ(changer->fadeRequests, 10);
    EXPECT_TRUE(Log::Contains("LevelChanger: already fading to NewspaperScene; RobberyScene is not loaded"));
    int changes = 0;
    std::string last = game.engine().sceneName();
    // Runs on well past the end of the fade, so that a late second load into another scene would
    // show up as a second change.
    for (int i = 0; i < 60 * 5; ++i) {
        game.Frame();
        if (game.engine().sceneName() != last) ++changes, last = game.engine().sceneName();
    }
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(last, "NewspaperScene");
}

TEST(SceneFlow, EveryNameOfTheSceneListLoads) {
    Game game = NewGame();
    int names = 0;
    // An entry may carry several names for its scene, and each of them has to load by itself.
    for (const auto& entry : game.engine().sceneList().entries())
        for (const auto& name : entry.names) {
            SCOPED_TRACE(name);
            EXPECT_EQ(game.Load(name), "");
            game.Frames(3);
            EXPECT_EQ(game.engine().loadError(), "");
            ++names;
        }
    // The loop above tests only what the list holds, so a name dropped from it would go unnoticed
    // without this fixed set.
    for (const char* name : {"TestScene", "Testscene", "ShopScene", "NewspaperScene", "Newspaper Scene", "SharpeningV2",
                             "RobberyScene", "ForgingScene"})
        EXPECT_NE(game.engine().sceneList().Find(name), nullptr) << name;
    EXPECT_GE(names, 8);
}

// Runs the built program as a separate process and judges it by its exit code, its log and its
// state dump, so the command line and the script reader are tested along with the forge.
TEST(ForgingCommandLine, FiveStrikesFromAScript) {
    const std::string dir = SMITHY_BINARY_DIR "/tests/forging-cli";
    std::system(("mkdir -p '" + dir + "'").c_str());
    {
        // The inner block closes the script file, and so flushes it, before the program reads it.
        // The strikes fall at 0.5, 1.2, 1.9, 2.6 and 3.3 seconds, well inside the 6 seconds of the
        // run.
        std::ofstream script(dir + "/strikes.txt");
        for (int i = 0; i < 5; ++i) script << 0.5 + 0.7 * i << " press Space\n";
    }
    const std::string cmd = "'" SMITHY_BINARY_DIR "/app/smithy' --headless --scene ForgingScene --seed 1 --input '" +
                            dir + "/strikes.txt' --seconds 6 --dump-state '" + dir + "/s.json' > '" + dir +
                            "/out.txt' 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    std::ifstream in(dir + "/out.txt");
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string out = ss.str();
    int grades = 0;
    for (const char* g : {"info: GREAT TIMING!!\n", "info: GOOD TIMING!\n", "info: BAD TIMING\n", "info: FAIL\n"})
        for (size_t at = out.find(g); at != std::string::npos; at = out.find(g, at + 1)) ++grades;
    EXPECT_EQ(grades, 5) << out;
    EXPECT_NE(out.find("info: ForgingScoreResults"), std::string::npos);
    for (const char* key : {"info: Key: score, Value: ", "info: Key: great, Value: ", "info: Key: good, Value: ",
                            "info: Key: bad, Value: "})
        EXPECT_NE(out.find(key), std::string::npos) << key;
    EXPECT_NE(out.find("info: ForgingScoreResults recorded\n"), std::string::npos);
    const size_t at = out.find("info: Key: score, Value: ");
    ASSERT_NE(at, std::string::npos);
    // atoi reads the digits right after the label and stops at the end of the number.
    const int score = std::atoi(out.c_str() + at + std::string("info: Key: score, Value: ").size());
    json dump;
    std::ifstream f(dir + "/s.json");
    ASSERT_TRUE(f);
    f >> dump;
    // The store keeps the logged score times 15: a score of 40 in the log would have to be 600
    // here.
    EXPECT_EQ(dump["persistent"]["InventorySystem"]["itemScore"], score * 15);
}

TEST(SceneFlow, TheTargetsAreRememberedAndTheDayIsLeftAlone) {
    Game game = NewGame();
    ASSERT_EQ(game.Load("ForgingScene"), "");
    game.Frame();
    auto* changer = game.engine().FindWithTag("LevelChanger")->GetComponent<LevelChanger>();
    ASSERT_NE(changer, nullptr);
    const int day = changer->daycount;
    // No frame runs between the calls in this test, so the later ones all meet the fade begun
    // here. The first call leaves the previous name empty; repeating the target makes it the
    // previous one too.
    changer->FadeToLevel("Newspaper Scene");
    EXPECT_EQ(changer->prevLevelName(), "");
    changer->FadeToLevel("Newspaper Scene");
    EXPECT_EQ(changer->prevLevelName(), "Newspaper Scene");
    EXPECT_EQ(changer->levelToLoadName(), "Newspaper Scene") << "the day advances on the newspaper, not in the fade";
    changer->FadeToLevel("ShopScene");
    EXPECT_EQ(changer->levelToLoadName(), "Newspaper Scene") << "a fade under way keeps its scene";
    EXPECT_EQ(changer->daycount, day);
    EXPECT_EQ(changer->Maxdays, 8);
}

TEST(SceneFlow, WithoutAnAnimatorTheChangerLoadsAtOnce) {
    Game game = NewGame();
    // Loaded by file path instead of a name from the scene list; the day count of 3 checked below
    // comes with this scene.
    ASSERT_EQ(game.Load(SMITHY_SOURCE_DIR "/tests/game/fixtures/LevelChangerWithoutAnimator.json"), "");
    game.Frame();
    auto* changer = game.engine().FindWithTag("LevelChanger")->GetComponent<LevelChanger>();
    ASSERT_NE(changer, nullptr);
    EXPECT_EQ(changer->daycount, 3);
    changer->FadeToLevel("RobberyScene");
    // One frame is enough here, as there is no fade to wait for.
    game.Frame();
    EXPECT_EQ(game.engine().sceneName(), "RobberyScene");
    EXPECT_EQ(Log::Count("LevelChanger on 'Level Changer' has no animator: loading RobberyScene without a fade"), 1);
}

// The pause holds the time scale at 0, so a fade that ran on scaled time would never end and the
// scene would never load. The scale is shared by all scenes and has to be back at 1 after the
// load, or the shop would open frozen.
TEST(SceneFlow, AFadeWorksWhilePaused) {
    Game game = NewGame();
    ASSERT_EQ(game.Load("ForgingScene"), "");
    game.Frame();
    game.PressKey(Key::Escape);
    game.Frames(2);
    ASSERT_EQ(Time::timeScale(), 0.0f);
    game.engine().FindWithTag("LevelChanger")->GetComponent<LevelChanger>()->FadeToLevel("ShopScene");
    game.Advance(1);
    EXPECT_EQ(game.engine().sceneName(), "ShopScene");
    EXPECT_EQ(Time::timeScale(), 1.0f) << "a scene never starts paused";
}
