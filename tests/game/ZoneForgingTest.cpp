// The colour-zone forge on its real scene: strike values by zone, five greens and five misses,
// the pointer's turn at the ends (also at a slow frame), a second finger, practice runs, and a
// craft made through the zones that ends in the inventory.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "app/Game.h"
#include "app/Runner.h"
#include "app/TempFolder.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/ContentLibrary.h"
#include "engine/core/SceneObject.h"
#include "engine/services/Services.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/TextLabel.h"
#include "game/flow/GameManager.h"
#include "game/forging/ForgingV2.h"
#include "game/content/ItemData.h"
#include "game/inventory/CraftedItem.h"
#include "game/inventory/InventorySystem.h"
#include "game/presentation/AudioManager.h"
#include "game/sharpening/SharpeningV2.h"

namespace {

// Where the scene's zones lie: green inside yellow inside orange, around x = 1.
constexpr float kGreen = 1.0f, kYellowOnly = 1.8f, kOrangeOnly = 2.7f, kGrey = -2.5f;

// A plain struct instead of a fixture, so that a test can build a fresh game for each row of its
// table and choose the frame rate or the scene.
struct ZoneForge {
    Game game;
    ForgingV2* forge = nullptr;

    // The work is in Load because GoogleTest's fatal assertions need a function returning void and
    // can't stand in a constructor.
    explicit ZoneForge(int fps = 60, const std::string& scene = "ZoneForgingScene")
        : game(Game::Headless({.seed = 2, .fps = fps})) {
        Load(scene);
    }
    void Load(const std::string& scene) {
        ASSERT_EQ(game.Load(scene), "");
        game.Frame();
        LocalizationService& texts = Services::Localization();
        // The texts become ready some frames after the load. English is selected after that,
        // because the tests compare labels and tap buttons by their English words.
        for (int i = 0; i < 10 && !texts.initialized(); ++i) game.Frame();
        ASSERT_TRUE(texts.Select("en"));
        game.Frame();
        forge = game.FindComponent<ForgingV2>();
        ASSERT_NE(forge, nullptr);
        ASSERT_TRUE(forge->pointerTransform);
    }
    // Takes the game from the loaded scene to the moving pointer. It must run once before the
    // first strike, since taps made earlier don't count.
    void Begin() {
        SceneObject* start = game.Find("Start Button");
        ASSERT_NE(start, nullptr);
        EXPECT_FALSE(start->activeSelf()) << "the blank heats up before the start button shows";
        // The button is hidden at first, so tapping it before this wait would find nothing to
        // press.
        game.Advance(1.3);
        EXPECT_TRUE(start->activeSelf());
        game.TapText("Start");
        game.Frames(3);
        ASSERT_TRUE(forge->gameStart);
    }
    float PointerX() { return forge->pointerTransform->transform().position().x; }
    void PlacePointer(float x) {
        Transform& t = forge->pointerTransform->transform();
        Vec3 p = t.position();
        p.x = x;
        t.SetPosition(p);
    }
    // One tap with the pointer standing at x (the zones have seen it there for a frame).
    void StrikeAt(float x) {
        PlacePointer(x);
        game.Frame();
        // The running pointer moves on during the frame above, so it is put back before the tap.
        // The tap's own place on the screen doesn't choose the zone: greens and misses use the
        // same point.
        PlacePointer(x);
        game.Tap({960, 560});
        game.Frames(2);
    }
    // An unset label gives a text that differs from the expected ones, so the check fails with a
    // message instead of a crash.
    std::string Text(const Ref<TextLabel>& label) { return label ? label->GetText() : "(none)"; }
};

struct StrikeRow {
    const char* where;
    float x;
    int points, perfect, great, good;
};

TEST(ZoneForging, EachStrikeCountsForTheBestZoneUnderThePointer) {
    const StrikeRow rows[] = {
        {"green (inside yellow and orange)", kGreen, 300, 1, 0, 0},
        {"yellow only", kYellowOnly, 200, 0, 1, 0},
        {"orange only", kOrangeOnly, 100, 0, 0, 1},
        {"outside every zone", kGrey, 0, 0, 0, 0},
    };
    for (const StrikeRow& r : rows) {
        SCOPED_TRACE(r.where);
        // The three counters are static, yet the yellow row expects no perfect strike right after
        // the green row made one: a new game has to start them from zero.
        ZoneForge z;
        EXPECT_EQ(z.Text(z.forge->strikesText), "Strikes: 0/5");
        z.Begin();
        // Looked up after the game is built, because the audio manager is reached through its
        // current instance.
        AudioSource& anvil = *AudioManager::instance->sfxSources.at(static_cast<size_t>(AudioManager::SFXTrack::Anvil));
        EXPECT_FALSE(anvil.isPlaying());
        z.StrikeAt(r.x);
        EXPECT_TRUE(anvil.isPlaying()) << "every strike rings the anvil";
        EXPECT_TRUE(AudioManager::instance->musicSources.at(1)->isPlaying()) << "the forge music plays";
        EXPECT_EQ(z.forge->strikes, 1);
        // The zones overlap, and the best one alone pays: green lies inside yellow and orange but
        // gives 300, not 600.
        EXPECT_EQ(z.forge->score, r.points);
        EXPECT_EQ(ForgingV2::perfect, r.perfect);
        EXPECT_EQ(ForgingV2::great, r.great);
        EXPECT_EQ(ForgingV2::good, r.good);
        EXPECT_EQ(z.Text(z.forge->scoreText), "Score: " + std::to_string(r.points));
        EXPECT_EQ(z.Text(z.forge->strikesText), "Strikes: 1/5");
    }
}

struct GameRow {
    const char* name;
    float x;
    int score;
    const char* breakdown;
};

TEST(ZoneForging, FiveStrikesEndTheGameAndGiveTheScoreToTheCraft) {
    const GameRow rows[] = {
        {"five greens", kGreen, 1500, "Perfect Strikes:\t5\nGreat Strikes:\t\t0\nGood Strikes:\t\t0"},
        {"five misses", kGrey, 0, "Perfect Strikes:\t0\nGreat Strikes:\t\t0\nGood Strikes:\t\t0"},
    };
    for (const GameRow& r : rows) {
        SCOPED_TRACE(r.name);
        ZoneForge z;
        InventorySystem* store = InventorySystem::instance.get();
        ASSERT_NE(store, nullptr);
        // A value other than zero shows that the result is added to the craft's score: five greens
        // make 40 + 5 * 300 = 1540, and five misses leave 40.
        store->itemScore = 40;  // what the craft held before the forge
        z.Begin();
        for (int i = 0; i < 5; ++i) z.StrikeAt(r.x);
        EXPECT_FALSE(z.forge->gameStart) << "the pointer stops after the fifth strike";
        EXPECT_EQ(z.forge->score, r.score);
        EXPECT_EQ(store->itemScore, 40 + r.score);
        EXPECT_EQ(z.Text(z.forge->resultsText), r.breakdown);
        EXPECT_EQ(z.Text(z.forge->finalScoreText), "Score: " + std::to_string(r.score));
        ASSERT_TRUE(z.forge->resultsCanvas);
        EXPECT_TRUE(z.forge->resultsCanvas->enabled());
        // A sixth tap is no strike and adds nothing.
        z.StrikeAt(kGreen);
        EXPECT_EQ(z.forge->strikes, 5);
        EXPECT_EQ(store->itemScore, 40 + r.score);
    }
}

TEST(ZoneForging, ThePointerWaitsForStartAndTapsBeforeItAreNoStrikes) {
    ZoneForge z;
    const float x = z.PointerX();
    // The same point counts as a strike once the game has begun, so what makes this tap void is
    // the missing start.
    z.game.Tap({960, 560});
    z.game.Frames(10);
    EXPECT_EQ(z.PointerX(), x);
    EXPECT_EQ(z.forge->strikes, 0);
}

TEST(ZoneForging, ThePointerTurnsAtEachEndEvenAtATenthOfASecondAFrame) {
    for (int fps : {60, 10}) {
        SCOPED_TRACE("frames per second: " + std::to_string(fps));
        ZoneForge z(fps);
        // Off the step grid, so that a half-unit step never lands within 0.1 of an end.
        z.PlacePointer(-5.77f);
        z.Begin();
        const float left = z.forge->leftEnd->transform().position().x;
        const float right = z.forge->rightEnd->transform().position().x;
        // The lowest and highest positions are gathered over the whole run, so a single frame
        // beyond an end would be caught.
        float lo = z.PointerX(), hi = lo;
        int turns = 0, direction = z.forge->direction;
        // Twelve seconds of game time at either rate. At 10 frames a second a step is half a unit,
        // so 120 frames cover 60 units, five times the bar's length.
        for (int i = 0; i < fps * 12; ++i) {  // five crossings of the 12-unit bar
            z.game.Frame();
            lo = std::min(lo, z.PointerX());
            hi = std::max(hi, z.PointerX());
            // Both parts after the condition belong to it: a turn is counted and the new direction
            // is remembered for the next comparison.
            if (z.forge->direction != direction) ++turns, direction = z.forge->direction;
        }
        EXPECT_GE(lo, left) << "never past the left end";
        EXPECT_LE(hi, right) << "never past the right end";
        // A step of half a unit could jump over the marker. That the highest position equals the
        // marker shows the pointer is held there before it goes back.
        EXPECT_FLOAT_EQ(hi, right) << "it turns standing on the end marker";
        EXPECT_GE(turns, 4);
    }
}

TEST(ZoneForging, OnlyATouchThatBeginsAsTheFirstOneStrikes) {
    ZoneForge z;
    z.Begin();
    z.PlacePointer(kGreen);
    z.game.Frame();
    // The touch counts in the frame where it begins; holding it through the later frames adds no
    // further strike.
    z.game.TouchDown(0, {960, 560});
    z.game.Frame();
    EXPECT_EQ(z.forge->strikes, 1);
    z.game.TouchDown(1, {700, 560});  // a second finger while the first stays down
    z.game.Frames(3);
    EXPECT_EQ(z.forge->strikes, 1);
    z.game.TouchUp(1, {700, 560});
    z.game.TouchUp(0, {960, 560});
    z.game.Frames(2);
    // With both fingers lifted the next touch is a first one again, so the count goes from 1 to 2.
    z.game.Tap({960, 560});
    z.game.Frames(2);
    EXPECT_EQ(z.forge->strikes, 2);
}

TEST(ZoneForging, ThePauseButtonAndTheBellowsAreNoStrikes) {
    ZoneForge z;
    z.Begin();
    // This is a first touch in a running game, so the button under it is what keeps it from being
    // a strike.
    z.game.TapText("Bellows");
    z.game.Frames(3);
    EXPECT_EQ(z.forge->strikes, 0);
    SceneObject* fire = z.game.Find("Fire");
    ASSERT_NE(fire, nullptr);
    EXPECT_EQ(fire->GetComponent<Animator>()->currentState(), "High") << "the bellows stoke the fire";
    z.game.TapText("Bellows");
    z.game.Frames(3);
    EXPECT_EQ(fire->GetComponent<Animator>()->currentState(), "Low");
    // The count checked at the end also covers the second tap on the bellows, the pause button and
    // the tap made while paused.
    z.game.TapObject("Pause Button");
    z.game.Frames(3);
    z.game.Tap({960, 560});  // paused: the tap is the pause menu's
    z.game.Frames(3);
    EXPECT_EQ(z.forge->strikes, 0);
}

TEST(ZoneForging, APracticeRunLeavesTheCraftAloneAndGoesBackToTheRoom) {
    ZoneForge z(60, "PracticeZones");
    InventorySystem* store = InventorySystem::instance.get();
    // Any change by the practice run would show against this value. The run itself is still
    // scored, 5 * 300 = 1500, and the craft is compared again after the room has loaded.
    store->itemScore = 123;
    const int items = store->GetItemCount();
    z.Begin();
    for (int i = 0; i < 5; ++i) z.StrikeAt(kGreen);
    EXPECT_EQ(z.forge->score, 1500);
    EXPECT_EQ(store->itemScore, 123);
    z.game.TapText("Continue");
    z.game.Advance(2);
    EXPECT_EQ(z.game.engine().sceneName(), "PracticeRoom");
    EXPECT_EQ(store->itemScore, 123);
    EXPECT_EQ(store->GetItemCount(), items);
}

// The items are those in the inventory after the button: 1 for the kinds finished at the forge, 0
// for the two that go on to sharpening first.
struct KindRow {
    const char* kind;
    const char* next;
    int items;
};

TEST(ZoneForging, TheResultsButtonGoesOnByTheKindBeingForged) {
    const KindRow rows[] = {{"Sword", "SharpeningV2", 0},
                            {"Axe", "SharpeningV2", 0},
                            {"Shield", "ShopScene", 1},
                            {"Hammer", "ShopScene", 1}};
    for (const KindRow& r : rows) {
        SCOPED_TRACE(r.kind);
        ZoneForge z;
        InventorySystem* store = InventorySystem::instance.get();
        // Chooses the kind directly, in place of the shop's steps. The score is then cleared, so
        // that the five yellow strikes alone make 5 * 200 = 1000.
        store->SelectItem(ContentLibrary::Instance().Get<ItemData>(r.kind));
        store->itemScore = 0;
        z.Begin();
        for (int i = 0; i < 5; ++i) z.StrikeAt(kYellowOnly);
        z.game.TapText("Continue");
        z.game.Advance(1);
        EXPECT_EQ(z.game.engine().sceneName(), r.next);
        ASSERT_EQ(store->GetItemCount(), r.items);
        // The sword and the axe have put nothing in the inventory yet, so there is no first item
        // to read.
        if (r.items) {
            EXPECT_EQ(store->inventory[0]->scoreVal, 1000);
        }
    }
}

TEST(ZoneForging, ACraftThroughTheZonesEndsInTheInventoryWithBothGamesScores) {
    Game game = Game::Headless({.seed = 4});
    ASSERT_EQ(game.Load("ShopScene"), "");
    game.Frame();
    ASSERT_EQ(game.PlayScript(R"(0.50 tap-text Sword
1.00 tap-text Materials
1.80 tap-text Buy Steel
2.10 tap-text Buy Steel
2.40 tap-text Buy Leather
2.80 tap-text Close
3.40 tap-text Yes
3.80 tap-text Colour zones
)"),
              "");
    // The script is played as frames pass. Its last step comes at 3.80 seconds, and the rest of
    // the six leaves room for the change of scene.
    game.Advance(6);
    ASSERT_EQ(game.engine().sceneName(), "ZoneForgingScene");
    ForgingV2* forge = game.FindComponent<ForgingV2>();
    ASSERT_NE(forge, nullptr);
    // The forge is reached here from the shop, in a game that ZoneForge didn't build, so its
    // placing and striking steps are repeated by hand.
    auto place = [&](float x) {
        Transform& t = forge->pointerTransform->transform();
        Vec3 p = t.position();
        p.x = x;
        t.SetPosition(p);
    };
    game.Advance(1.3);
    game.TapText("Start");
    game.Frames(3);
    for (int i = 0; i < 5; ++i) {
        place(kGreen);
        game.Frame();
        place(kGreen);
        game.Tap({960, 560});
        game.Frames(2);
    }
    EXPECT_EQ(forge->score, 1500);
    EXPECT_EQ(InventorySystem::instance->itemScore, 1500);
    game.TapText("Continue");
    game.Advance(2);
    ASSERT_EQ(game.engine().sceneName(), "SharpeningV2");
    ASSERT_EQ(game.PlayScript(R"(0.20 tap-text Start
0.60 touch-down 0 420 302
0.70 touch-move 0 860 480
0.80 touch-move 0 1284 648
3.45 touch-up 0 1284 648
)"),
              "");
    // Long enough for the script, whose finger lifts at 3.45 seconds, and for the sharpening game
    // to reach its end.
    game.Advance(17);
    SharpeningV2* sharp = game.FindComponent<SharpeningV2>();
    ASSERT_NE(sharp, nullptr);
    ASSERT_TRUE(sharp->gameEnded);
    // The inventory gets the whole part of the sharpening score: 87.6 would make 1500 + 87 = 1587.
    // It is read before the tap, while the component's scene is still loaded.
    const int grind = static_cast<int>(std::trunc(sharp->score));
    EXPECT_GT(grind, 0);
    game.TapText("Back to the shop");
    game.Advance(2);
    EXPECT_EQ(game.engine().sceneName(), "ShopScene");
    InventorySystem* store = InventorySystem::instance.get();
    ASSERT_EQ(store->GetItemCount(), 1);
    EXPECT_EQ(store->inventory[0]->data->ID, "Sword");
    EXPECT_EQ(store->inventory[0]->scoreVal, 1500 + grind);
}

TEST(ZoneForging, AGameSavedAtTheZoneForgeGoesOnThereAsItBegan) {
    const std::string dir = MakeTemporaryFolder();
    // Declared before both games and so destroyed after them: the folder's owner outlasts whatever
    // reads or writes there.
    const TempFolder owned{dir};
    {
        Game game = Game::Headless({.seed = 1, .dataDir = dir});
        ASSERT_EQ(game.Load("MainMenu"), "");
        game.Frames(5);
        game.TapText("Allow");
        game.Frames(2);
        game.TapText("New game");
        game.Frames(60);
        ASSERT_EQ(game.engine().sceneName(), "ShopScene");
        ASSERT_EQ(game.PlayScript(
                      "0.1 tap-text Shield\n0.4 tap-text Materials\n1.2 tap-text Buy Wood\n1.5 tap-text Buy Wood\n"
                      "1.8 tap-text Buy Wood\n1.9 tap-text Buy Iron\n2.0 tap-text Buy Leather\n2.2 tap-text Close\n"
                      "2.8 tap-text Yes\n2.9 tap-text Colour zones\n"),
                  "");
        game.Advance(4.1);
        ASSERT_EQ(game.engine().sceneName(), "ZoneForgingScene");
        game.Advance(1);
        // The game object ends with this block, so what the next one knows of the craft has to
        // come from the data folder.
        GameManager::Instance->SaveGame();
    }
    // A second game on the same folder, as after a restart. No craft is chosen here, so the shield
    // checked below comes from the save.
    Game game = Game::Headless({.seed = 1, .dataDir = dir});
    ASSERT_EQ(game.Load("MainMenu"), "");
    game.Frames(5);
    game.TapText("Continue");
    game.Frames(60);
    EXPECT_EQ(game.engine().sceneName(), "ZoneForgingScene") << "the confirmed craft goes on at its forge";
    EXPECT_EQ(InventorySystem::instance->itemType->ID, "Shield");
    // The game was saved before any strike, so the craft comes back with no points.
    EXPECT_EQ(InventorySystem::instance->itemScore, 0);
}

}  // namespace
