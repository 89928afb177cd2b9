// The hold-to-grind game on the real sharpening scene, driven by touches in virtual time.
#include <gtest/gtest.h>

#include <cmath>

#include "app/Game.h"
#include "engine/core/Camera.h"
#include "engine/core/ContentLibrary.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/ParticleSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/TextLabel.h"
#include "engine/audio/AudioSource.h"
#include "game/inventory/InventorySystem.h"
#include "game/presentation/AudioManager.h"
#include "game/sharpening/SharpeningV2.h"
#include "game/sharpening/TouchAndDrag.h"

namespace {

struct Sharpening : ::testing::Test {
    Game game = Game::Headless({.seed = 3});
    SharpeningV2* sharp = nullptr;
    TouchAndDrag* blade = nullptr;

    void SetUp() override {
        // The day opens in the shop, whose ledger prices the finished craft.
        ASSERT_EQ(game.Load("ShopScene"), "");
        game.Frame();
        ASSERT_EQ(game.Load("SharpeningV2"), "");
        game.Frame();  // set-up runs in the first frame
        sharp = game.FindComponent<SharpeningV2>();
        ASSERT_NE(sharp, nullptr);
        ASSERT_TRUE(sharp->itemObj);
        blade = sharp->itemObj->GetComponent<TouchAndDrag>();
        ASSERT_NE(blade, nullptr);
        ASSERT_TRUE(sharp->failThreshold && sharp->pointerTransform);
    }

    static float X(const Ref<SceneObject>& o) { return o->transform().position().x; }
    float PointerX() { return X(sharp->pointerTransform); }
    void PlacePointer(float x) {
        Vec3 p = sharp->pointerTransform->transform().position();
        p.x = x;
        sharp->pointerTransform->transform().SetPosition(p);
    }
    // Reference-layout point of a world point (the letterboxed reference layout is the screen).
    Vec2 RefPoint(Vec3 world) {
        const Vec2 screen = Camera::main()->WorldToScreenPoint(world);
        return Screen::ScreenToReference(screen);
    }
    Vec2 BladeRef() { return RefPoint(blade->startPos); }
    Vec2 StoneRef() {
        SceneObject* stone = game.Find("Grindstone");
        return RefPoint(stone->transform().position() + Vec3{0, 2.1f, 0});
    }
    // Finger down on the blade and moved onto the stone; the contact begins this frame or next.
    void GrabOntoStone() {
        game.TouchDown(0, BladeRef());
        game.Frame();
        game.TouchMove(0, StoneRef());
        game.Frame();
        game.Frame();
        ASSERT_TRUE(sharp->sharpening) << "the blade should be on the stone";
    }
    void Lift() {
        game.TouchUp(0, StoneRef());
        game.Frame();
        game.Frame();
    }
    ParticleSystem* Sparks() { return game.Find("Sparks")->GetComponent<ParticleSystem>(); }
    bool Shown(const Ref<SceneObject>& window) { return window->GetComponent<Canvas>()->enabled(); }
    std::string LabelText(const Ref<TextLabel>& l) { return l->GetText(); }
};

TEST_F(Sharpening, SetUpShowsTheStartPanelAndAZeroScore) {
    EXPECT_FALSE(sharp->gameActive);
    EXPECT_EQ(sharp->time, 15);
    EXPECT_TRUE(Shown(sharp->startWindow));
    EXPECT_FALSE(Shown(sharp->resultsWindow));
    EXPECT_EQ(LabelText(sharp->scoreText), "Score: 0");
    EXPECT_EQ(LabelText(sharp->timeText), "Time: 15");  // the scene's text until the countdown runs
    // A sword has no model of its own: the stand-by blade shows.
    EXPECT_TRUE(sharp->swordDefault->activeInHierarchy());
    EXPECT_FLOAT_EQ(PointerX(), X(sharp->pointerStartTransform));
}

TEST_F(Sharpening, StartHidesTheStartPanel) {
    game.TapText("Start");
    game.Frames(2);
    EXPECT_TRUE(sharp->gameActive);
    EXPECT_FALSE(Shown(sharp->startWindow));
}

// Releases are graded by where the pointer stands, strictly beyond each mark.
TEST_F(Sharpening, ReleaseBonusesAtTheMarks) {
    struct Case {
        const char* where;
        float x;
        float bonus;
        int good, great;
        bool labelRefreshed;
    };
    const float good = X(sharp->goodThreshold), great = X(sharp->greatThreshold), fail = X(sharp->failThreshold);
    const Case cases[] = {
        {"below the good mark", good - 0.1f, 0, 0, 0, true},
        {"exactly on the good mark", good, 0, 0, 0, true},
        {"just past the good mark", good + 0.01f, sharp->goodReleaseBonus, 1, 0, true},
        {"exactly on the great mark", great, sharp->goodReleaseBonus, 1, 0, true},
        {"just past the great mark", great + 0.01f, sharp->greatReleaseBonus, 0, 1, true},
        {"exactly on the fail mark", fail, sharp->greatReleaseBonus, 0, 1, true},
        {"past the fail mark", fail + 0.01f, 0, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        sharp->score = 5;
        sharp->goodReleases = sharp->greatReleases = 0;
        sharp->scoreText->SetText("untouched");
        PlacePointer(c.x);
        sharp->ReleaseSharpening();
        EXPECT_FLOAT_EQ(sharp->score, 5 + c.bonus);
        EXPECT_EQ(sharp->goodReleases, c.good);
        EXPECT_EQ(sharp->greatReleases, c.great);
        EXPECT_FLOAT_EQ(PointerX(), X(sharp->pointerStartTransform));
        EXPECT_EQ(LabelText(sharp->scoreText),
                  c.labelRefreshed ? "Score: " + std::to_string(5 + static_cast<int>(c.bonus)) : "untouched");
    }
}

TEST_F(Sharpening, PointsFlowOnlyWhileTheBladeTouchesTheRunningGame) {
    GrabOntoStone();  // before the start: sparks, but no points and no pointer movement
    EXPECT_TRUE(Sparks()->isPlaying());
    game.Advance(0.5);
    EXPECT_EQ(sharp->score, 0);
    EXPECT_FLOAT_EQ(PointerX(), X(sharp->pointerStartTransform));
    Lift();
    EXPECT_FALSE(sharp->sharpening);
    EXPECT_FALSE(Sparks()->isPlaying());

    sharp->StartGame();
    GrabOntoStone();
    const float before = sharp->score;
    game.Advance(1.0);
    EXPECT_NEAR(sharp->score - before, sharp->pointsRate * 1.0f, sharp->pointsRate / 30);
    EXPECT_GT(PointerX(), X(sharp->pointerStartTransform));
}

// Wherever a player would say the blade is "on the stone" it grinds: laid across the middle, near
// the rim on either side, at the glowing working spot; off the stone it does not. The sparks fly
// from the rim on the blade's side.
TEST_F(Sharpening, ABladeAnywhereOnTheStoneGrinds) {
    SceneObject* stone = game.Find("Grindstone");
    ASSERT_NE(stone, nullptr);
    const Vec3 centre = stone->transform().position();
    struct Case {
        const char* where;
        Vec3 offset;  // from the stone's centre, in world units
        bool grinds;
        Vec2 sparksToward;  // direction from the centre to the sparks
    };
    const Case cases[] = {
        {"the middle", {0, 0, 0}, true, {0, 1}},
        {"the working spot on the rim", {0, 2.2f, 0}, true, {0, 1}},
        {"below the middle", {0, -1.5f, 0}, true, {0, -1}},
        {"just left of the rim", {-3.3f, 0, 0}, true, {-1, 0}},
        {"well clear of the stone", {-5.0f, 0, 0}, false, {0, 0}},
    };
    sharp->StartGame();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        game.TouchDown(0, BladeRef());
        game.Frame();
        game.TouchMove(0, RefPoint(centre + c.offset));
        game.Frame();
        game.Frame();
        const float before = sharp->score;
        game.Advance(0.5);
        EXPECT_EQ(sharp->sharpening, c.grinds);
        EXPECT_EQ(Sparks()->isPlaying(), c.grinds);
        if (c.grinds) {
            EXPECT_NEAR(sharp->score - before, sharp->pointsRate * 0.5f, sharp->pointsRate / 30);
            const Vec3 at = Sparks()->transform().position();
            EXPECT_NEAR(at.x, centre.x + c.sparksToward.x * 2.3f, 0.05f);
            EXPECT_NEAR(at.y, centre.y + c.sparksToward.y * 2.3f, 0.05f);
        } else {
            EXPECT_EQ(sharp->score, before);
        }
        Lift();
        EXPECT_FALSE(sharp->sharpening);
        PlacePointer(X(sharp->pointerStartTransform));
    }
}

// The rim's working spot glows in both grindstone games, where the blade meets the stone.
TEST(GrindstoneWorkingSpot, BothGrindstonesMarkTheRimWhereTheBladeBites) {
    Game game = Game::Headless({.seed = 3});
    ASSERT_EQ(game.Load("ShopScene"), "");
    game.Frame();
    for (const char* scene : {"SharpeningV2", "WheelSharpening"}) {
        SCOPED_TRACE(scene);
        ASSERT_EQ(game.Load(scene), "");
        game.Frames(3);
        SceneObject* spot = game.Find("Working Spot");
        SceneObject* stone = game.Find("Grindstone");
        SceneObject* sparks = game.Find("Sparks");
        ASSERT_TRUE(spot && stone && sparks);
        EXPECT_TRUE(spot->activeInHierarchy());
        const Vec3 c = stone->transform().position(), s = spot->transform().position(),
                   k = sparks->transform().position();
        // On the rim (2.3 from the centre, give or take the glow's own thickness), and where the
        // sparks fly before any blade has moved them.
        EXPECT_NEAR(std::hypot(s.x - c.x, s.y - c.y), 2.3f, 0.25f);
        EXPECT_NEAR(std::hypot(s.x - k.x, s.y - k.y), 0.0f, 0.25f);
    }
}

TEST_F(Sharpening, AGreatReleaseByTouch) {
    sharp->StartGame();
    GrabOntoStone();
    const float start = X(sharp->pointerStartTransform);
    const float toGreat = (X(sharp->greatThreshold) - start) / sharp->pointerSpeed;
    const float toFail = (X(sharp->failThreshold) - start) / sharp->pointerSpeed;
    game.Advance((toGreat + toFail) / 2);
    Lift();
    EXPECT_EQ(sharp->greatReleases, 1);
    EXPECT_EQ(sharp->goodReleases, 0);
    EXPECT_FALSE(blade->dragging);
    EXPECT_EQ(blade->transform().position(), blade->startPos);
    EXPECT_NEAR(sharp->score, sharp->pointsRate * (toGreat + toFail) / 2 + sharp->greatReleaseBonus, 6);
}

TEST_F(Sharpening, HoldingPastTheFailMarkSnapsTheBladeBack) {
    sharp->StartGame();
    GrabOntoStone();
    const float toFail = (X(sharp->failThreshold) - X(sharp->pointerStartTransform)) / sharp->pointerSpeed;
    game.Advance(toFail + 0.2);  // the finger stays down the whole time
    EXPECT_FALSE(blade->dragging);
    EXPECT_EQ(blade->transform().position(), blade->startPos);
    EXPECT_FALSE(sharp->sharpening);
    EXPECT_EQ(sharp->goodReleases + sharp->greatReleases, 0);
    EXPECT_FLOAT_EQ(PointerX(), X(sharp->pointerStartTransform));
    // The points earned during the hold stay.
    EXPECT_NEAR(sharp->score, sharp->pointsRate * toFail, sharp->pointsRate / 20);
    // The finger moving on no longer carries the blade.
    game.TouchMove(0, StoneRef() + Vec2{20, 0});
    game.Frame();
    EXPECT_EQ(blade->transform().position(), blade->startPos);
}

TEST_F(Sharpening, ASecondFingerIsIgnoredAndLiftingAnywhereLetsGo) {
    game.TouchDown(1, BladeRef());  // only the first touch counts, and this one is first
    game.Frame();
    EXPECT_TRUE(blade->dragging);
    game.TouchDown(2, StoneRef());
    game.TouchMove(1, BladeRef() + Vec2{100, 50});
    game.Frame();
    EXPECT_NE(blade->transform().position(), blade->startPos);
    game.TouchUp(1, Vec2{10, 10});
    game.Frame();
    EXPECT_FALSE(blade->dragging);
    EXPECT_EQ(blade->transform().position(), blade->startPos);
}

TEST_F(Sharpening, ACancelledTouchLetsGoOfTheBlade) {
    game.TouchDown(0, BladeRef());
    game.Frame();
    game.TouchMove(0, StoneRef());
    game.Frame();
    ASSERT_TRUE(blade->dragging);
    InputEvent cancel;
    cancel.type = InputEvent::Type::TouchCancel;
    cancel.id = 0;
    cancel.position = Screen::ReferenceToScreen(StoneRef());
    game.engine().Frame(1.0 / 60, {cancel});
    game.Frame();
    EXPECT_FALSE(blade->dragging);
    EXPECT_EQ(blade->transform().position(), blade->startPos);
}

TEST_F(Sharpening, TheMouseStandsInForTheFinger) {
    game.MouseDown(BladeRef());
    game.Frame();
    EXPECT_TRUE(blade->dragging);
    game.MouseUp(StoneRef());
    game.Frame();
    EXPECT_FALSE(blade->dragging);
    EXPECT_EQ(blade->transform().position(), blade->startPos);
}

TEST_F(Sharpening, TheCountdownEndsTheGameAndFinishesTheCraft) {
    InventorySystem* store = InventorySystem::instance.get();
    ASSERT_NE(store, nullptr);
    store->itemScore = 700;  // what the forge gave
    sharp->StartGame();
    game.Advance(1.0);
    EXPECT_EQ(LabelText(sharp->timeText), "Time: 14");
    game.Advance(13.5);
    EXPECT_EQ(LabelText(sharp->timeText), "Time: 0");  // the last second
    EXPECT_TRUE(sharp->gameActive);
    sharp->score = 12.9f;
    int frames = 0;
    while (sharp->gameActive && frames < 120) {
        game.Frame();
        ++frames;
    }
    EXPECT_FALSE(sharp->gameActive);
    EXPECT_LT(sharp->time, 0);
    EXPECT_NEAR(game.now(), 1 / 60.0 + 15, 2 / 60.0);
    EXPECT_TRUE(Shown(sharp->resultsWindow));
    EXPECT_EQ(sharp->resultsWindow->GetComponentInChildren<TextLabel>(true)->GetText(),
              "Final Score\n12 pts\n\nGood Releases: 0\nGreat Releases: 0");
    ASSERT_EQ(store->GetItemCount(), 1);
    EXPECT_EQ(store->GetItemAt(0)->scoreVal, 712);
    EXPECT_EQ(store->GetItemAt(0)->data->ID, "Sword");
}

TEST_F(Sharpening, TheEndRunsOnce) {
    InventorySystem* store = InventorySystem::instance.get();
    sharp->StartGame();
    game.Advance(15.2);
    ASSERT_FALSE(sharp->gameActive);
    ASSERT_EQ(store->GetItemCount(), 1);
    sharp->StartGame();
    EXPECT_FALSE(sharp->gameActive);
    sharp->EndGame();
    game.Advance(16);
    EXPECT_EQ(store->GetItemCount(), 1);
}

TEST_F(Sharpening, AReleaseAfterTheEndCountsOnlyOnTheLabel) {
    InventorySystem* store = InventorySystem::instance.get();
    sharp->StartGame();
    game.Advance(15.2);
    ASSERT_EQ(store->GetItemCount(), 1);
    const int32_t itemScore = store->GetItemAt(0)->scoreVal;
    PlacePointer(X(sharp->greatThreshold) + 0.1f);
    sharp->ReleaseSharpening();
    EXPECT_FLOAT_EQ(sharp->score, sharp->greatReleaseBonus);
    EXPECT_EQ(LabelText(sharp->scoreText), "Score: " + std::to_string(static_cast<int>(sharp->greatReleaseBonus)));
    EXPECT_EQ(store->GetItemAt(0)->scoreVal, itemScore);
}

TEST_F(Sharpening, TheResultsButtonLeadsBackToTheShop) {
    sharp->StartGame();
    game.Advance(15.2);
    game.TapText("Back to the shop");
    game.Advance(2.0);
    EXPECT_EQ(game.engine().loadError(), "");
    EXPECT_EQ(game.engine().sceneName(), "ShopScene");
}

}  // namespace

namespace {

// How the grindstone's tuning rewards ways of playing over the whole 15 seconds. With the forge's
// 0 to 1,500, a fair blade lands in the middle grade and a good one reaches the top grade.
TEST(SharpeningTuning, PlayStylesLandInTheirBands) {
    struct Style {
        const char* name;
        const char* lift;  // where the pointer is when the blade comes off: "gold", "green", "never"
        double gap;        // seconds off the stone between holds
        float low, high;   // the score band the style should land in
    };
    const Style styles[] = {
        {"careless: holds until it slips", "never", 0.6, 0, 600},
        {"fair: lifts in the gold, slow to come back", "gold", 1.0, 600, 1000},
        {"good: lifts in the green, quick to come back", "green", 0.5, 1000, 1500},
    };
    for (const Style& s : styles) {
        SCOPED_TRACE(s.name);
        Game game = Game::Headless({.seed = 3});
        ASSERT_EQ(game.Load("SharpeningV2"), "");
        game.Frame();
        auto* sharp = game.FindComponent<SharpeningV2>();
        ASSERT_NE(sharp, nullptr);
        auto* blade = sharp->itemObj->GetComponent<TouchAndDrag>();
        const Camera* camera = Camera::main();
        const Vec2 bladeAt = Screen::ScreenToReference(camera->WorldToScreenPoint(blade->startPos));
        const Vec2 stoneAt = Screen::ScreenToReference(
            camera->WorldToScreenPoint(game.Find("Grindstone")->transform().position() + Vec3{0, 2.1f, 0}));
        auto x = [](const Ref<SceneObject>& o) { return o->transform().position().x; };
        const float liftAt = std::string(s.lift) == "gold"    ? (x(sharp->goodThreshold) + x(sharp->greatThreshold)) / 2
                             : std::string(s.lift) == "green" ? (x(sharp->greatThreshold) + x(sharp->failThreshold)) / 2
                                                              : 1e9f;
        sharp->StartGame();
        while (sharp->gameActive) {
            game.TouchDown(0, bladeAt);
            game.Frame();
            game.TouchMove(0, stoneAt);
            game.Frame();
            game.Frame();
            // Hold until the lift point or until the blade slips off by itself.
            while (sharp->gameActive && blade->dragging && x(sharp->pointerTransform) < liftAt) game.Frame();
            game.TouchUp(0, stoneAt);
            game.Frame();
            game.Advance(s.gap);
        }
        EXPECT_GE(sharp->score, s.low) << "score " << sharp->score;
        EXPECT_LT(sharp->score, s.high) << "score " << sharp->score;
    }
}

}  // namespace

namespace {

// The grindstone shows the blade of the kind being made: its own model, or the stand-by sword.
TEST(SharpeningBlade, TheSceneShowsTheKindBeingMade) {
    struct Case {
        const char* kind;
        bool ownModel;
    };
    for (const Case c : {Case{"Sword", false}, Case{"Dagger", true}, Case{"Axe", true}}) {
        SCOPED_TRACE(c.kind);
        Game game = Game::Headless({.seed = 3});
        ASSERT_EQ(game.Load("SharpeningV2"), "");
        game.Frame();  // the store's first frame picks its default kind; then set the one made
        InventorySystem::instance->SelectItem(ContentLibrary::Instance().Get<ItemData>(c.kind));
        ASSERT_EQ(game.Load("SharpeningV2"), "");
        game.Frame();
        auto* sharp = game.FindComponent<SharpeningV2>();
        ASSERT_NE(sharp, nullptr);
        EXPECT_EQ(sharp->swordDefault->activeSelf(), !c.ownModel);
        EXPECT_EQ(sharp->itemStartPos->transform().childCount(), c.ownModel ? 1 : 0);
        if (c.ownModel) {
            EXPECT_EQ(sharp->itemStartPos->transform().GetChild(0)->gameObject().name, std::string(c.kind) + " Blade");
        }
    }
}

}  // namespace

namespace {

// The grindstone's sounds: the stone turns from the start to the end, the blade rasps on it.
TEST_F(Sharpening, TheStoneSoundsFromStartToEndAndTheBladeRaspsOnIt) {
    AudioManager* audio = AudioManager::instance.get();
    ASSERT_NE(audio, nullptr);
    auto source = [&](AudioManager::SFXTrack t) { return audio->sfxSources.at(static_cast<size_t>(t)).get(); };
    EXPECT_FALSE(source(AudioManager::SFXTrack::Stone)->isPlaying());
    sharp->StartGame();
    game.Frame();
    EXPECT_TRUE(source(AudioManager::SFXTrack::Stone)->isPlaying());
    GrabOntoStone();
    EXPECT_TRUE(source(AudioManager::SFXTrack::SwordGrind)->isPlaying());
    Lift();
    game.Advance(15);
    EXPECT_FALSE(sharp->gameActive);
    EXPECT_FALSE(source(AudioManager::SFXTrack::Stone)->isPlaying());
}

}  // namespace
