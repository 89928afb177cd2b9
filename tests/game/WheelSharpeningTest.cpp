// The wheel-and-keys grindstone on its real scene: the typed sequence, the spin, the bar and
// its zone, the shake past the top, the timer, the developer keys and the on-screen pad.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <string>

#include "app/Game.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/ParticleSystem.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/TextLabel.h"
#include "game/sharpening/SharpeningScript.h"
#include "GameTestHelpers.h"

namespace {

// The letter must be one that KeyFromName knows, since its result is dereferenced at once; callers
// pass the prompts' names or one of W, A, S and D.
Key KeyOf(char letter) { return *KeyFromName(std::string(1, letter)); }

// The fixed seed makes a run repeatable. The wheel pointer belongs to the loaded scene, so Start
// has to look it up again after a load.
struct Wheel : ::testing::Test {
    Game game = Game::Headless({.seed = 9});
    SharpeningScript* wheel = nullptr;

    void SetUp() override {
        // The score is static and outlives a scene, so it is cleared before the load, where the
        // score label picks it up.
        SharpeningScript::score = 0;
        Start();
    }
    // Kept apart from SetUp so that a test can load the scene a second time without clearing the
    // score.
    void Start() {
        ASSERT_EQ(game.Load("WheelSharpening"), "");
        game.Frame();
        wheel = game.FindComponent<SharpeningScript>();
        ASSERT_NE(wheel, nullptr);
        ASSERT_EQ(wheel->keyTransforms.size(), 4u);
    }
    // A prompt object's name is its letter, and the current index points into the list in its
    // present order.
    char Current() { return wheel->keyTransforms[static_cast<size_t>(wheel->currentKeyIndex)]->name[0]; }
    // The letters joined in list order, so that comparing two results shows whether the prompts
    // were rearranged in between.
    std::string Order() {
        std::string s;
        for (const auto& k : wheel->keyTransforms) s += k->name;
        return s;
    }
    void Type(char letter) {
        game.PressKey(KeyOf(letter));
        game.Frames(2);
    }
    // Current() is asked again on each pass because the letter before has moved the index on. A
    // failed assertion here returns from this helper, not from the test that called it.
    void TypeSequence() {
        for (int i = 0; i < 4; ++i) Type(Current());
        ASSERT_TRUE(wheel->spinning);
    }
    float Y(const Ref<SceneObject>& o) { return o->transform().position().y; }
    // Changes the height alone; x and z stay as the scene has them.
    void PlaceCursor(float y) {
        Transform& t = wheel->cursorTransform->transform();
        Vec3 p = t.position();
        p.y = y;
        t.SetPosition(p);
    }
    // An unset animator gives a text that matches no state name, so the comparison fails readably
    // instead of crashing on a null reference.
    std::string State(const Ref<Animator>& a) { return a ? a->currentState() : "(none)"; }
};

TEST_F(Wheel, ThePromptsStandOnTheirSlotsWithTheArrowOverTheFirst) {
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(wheel->keyTransforms[i]->transform().position().x,
                  wheel->randomTransforms[i]->transform().position().x);
        EXPECT_TRUE(wheel->keyTransforms[i]->activeSelf());
    }
    // The arrow is compared with the prompt at index 0, whichever letter the shuffle put there.
    const Vec3 arrow = wheel->arrowIndicatorTransform->transform().position();
    const Vec3 first = wheel->keyTransforms[0]->transform().position();
    EXPECT_FLOAT_EQ(arrow.x, first.x);
    EXPECT_NEAR(arrow.y, first.y + 1.2f, 1e-4);
    EXPECT_EQ(wheel->wordCorrectText->GetText(), "0");
}

TEST_F(Wheel, TypingThePromptsInOrderSpinsTheWheel) {
    // The first three letters move the index to 1, 2 and 3. The fourth, typed after the loop,
    // takes it back to 0 and starts the spin.
    for (int i = 0; i < 3; ++i) {
        Type(Current());
        EXPECT_EQ(wheel->currentKeyIndex, i + 1);
        EXPECT_FALSE(wheel->spinning);
    }
    Type(Current());
    EXPECT_TRUE(wheel->spinning);
    EXPECT_EQ(wheel->currentKeyIndex, 0);
    // The two frames that Type runs may already have taken about 0.03 seconds off the spin, well
    // inside the 0.1 allowed.
    EXPECT_GT(wheel->spinTime, wheel->maxSharpeningTime - 0.1f);
    EXPECT_EQ(State(wheel->grindstoneAnimator), "spin");
    EXPECT_TRUE(wheel->spacebar->activeSelf());
    for (const auto& k : wheel->keyTransforms) EXPECT_FALSE(k->activeSelf());
    EXPECT_FALSE(wheel->arrowIndicatorTransform->activeSelf());
    EXPECT_TRUE(wheel->grindstoneSFX->isPlaying());
}

TEST_F(Wheel, AWrongLetterStartsOverFromTheFirstSlot) {
    Type(Current());
    ASSERT_EQ(wheel->currentKeyIndex, 1);
    const char right = Current();
    // The wrong key has to be one of the four letters, since other keys are ignored: W, or A when
    // W is the right one.
    const char wrong = right == 'W' ? 'A' : 'W';
    Log::Clear();
    Type(wrong);
    EXPECT_EQ(wheel->currentKeyIndex, 0);
    EXPECT_TRUE(LogHas(LogLevel::Info, "FAIL!!!"));
    // The prompts are checked against the slots of the same index, so this holds whatever order
    // they have after the failure.
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_TRUE(wheel->keyTransforms[i]->activeSelf());
        EXPECT_EQ(wheel->keyTransforms[i]->transform().position().x,
                  wheel->randomTransforms[i]->transform().position().x);
    }
}

TEST_F(Wheel, TwoLettersInOneFrameAreBothMatchedAgainstTheSamePrompt) {
    // Compared in the order W, A, S, D: a right letter before a wrong one is taken and then
    // undone; a wrong one first starts over, and the right one still matches the prompt taken
    // at the start of the frame.
    const std::string wasd = "WASD";
    const char right = Current();
    const size_t at = wasd.find(right);
    // With S as the prompt (index 2) the wrong letter is D, compared later, and the index ends at
    // 0. With D (index 3) nothing follows, so S is taken as the wrong one and the index ends at 1.
    // The step back is used at index 3 alone, so it can't run below 0.
    const bool wrongAfter = at < 3;
    const char wrong = wrongAfter ? wasd[at + 1] : wasd[at - 1];
    // Both keys go down before a single Frame call, which is what makes them arrive together.
    game.KeyDown(KeyOf(right));
    game.KeyDown(KeyOf(wrong));
    game.Frame();
    EXPECT_EQ(wheel->currentKeyIndex, wrongAfter ? 0 : 1);
    game.KeyUp(KeyOf(right));
    game.KeyUp(KeyOf(wrong));
    game.Frame();
}

TEST_F(Wheel, OtherKeysNeitherAdvanceNorFail) {
    // One right letter first, so that a step forward (2) and a restart (0) would both differ from
    // the expected 1.
    Type(Current());
    const std::string order = Order();
    Log::Clear();
    for (Key k : {Key::Space, Key::X, Key::Return}) {
        game.PressKey(k);
        game.Frames(2);
    }
    EXPECT_EQ(wheel->currentKeyIndex, 1);
    EXPECT_EQ(Order(), order);
    EXPECT_FALSE(LogHas(LogLevel::Info, "FAIL!!!"));
}

struct ZoneRow {
    const char* where;
    int marker;  // 0 top, 1 bottom, 2 green line, 3 yellow line
    float offset;
    int multiplier;  // -1: outside the zone, 0 yellow, 1 green, 2 inside without points
};

TEST_F(Wheel, TheZoneIsBetweenItsBoundsAndPaysByBand) {
    const ZoneRow rows[] = {
        {"exactly on the top bound", 0, 0, -1},    {"exactly on the bottom bound", 1, 0, -1},
        {"just under the top", 0, -0.01f, 1},      {"exactly on the green line", 2, 0, 0},
        {"just over the green line", 2, 0.01f, 1}, {"just over the yellow line", 3, 0.01f, 0},
        {"exactly on the yellow line", 3, 0, 2},   {"just over the bottom", 1, 0.01f, 2},
    };
    // The order here must follow the marker numbers of ZoneRow, which index this array.
    const Ref<SceneObject> markers[] = {wheel->zoneBoundTop, wheel->zoneBoundBottom, wheel->greenThreshold,
                                        wheel->yellowThreshold};
    for (const ZoneRow& r : rows) {
        SCOPED_TRACE(r.where);
        // A score that is not zero shows that the frame's points are added to it rather than
        // replacing it.
        SharpeningScript::score = 10;
        PlaceCursor(Y(markers[r.marker]) + r.offset);
        game.Frame();
        const float dt = 1.0f / 60;
        // A multiplier of 0 or 1 is also the index into zoneMultipliers, paid per second: just
        // over the green line one frame adds zoneMultipliers[1] / 60. For -1 and 2 nothing is
        // added, though 2 still counts as sharpening.
        const float expected =
            r.multiplier == 0 || r.multiplier == 1 ? wheel->zoneMultipliers[static_cast<size_t>(r.multiplier)] * dt : 0;
        EXPECT_NEAR(SharpeningScript::score, 10 + expected, 1e-4);
        EXPECT_EQ(wheel->sharpening, r.multiplier >= 0);
        game.Frame();  // not spinning: back at rest, out of the zone
        EXPECT_FALSE(wheel->sharpening);
    }
}

TEST_F(Wheel, HoldingSpaceLiftsTheCursorIntoTheZoneWhereItGrinds) {
    TypeSequence();
    const float rest = Y(wheel->startTransform);
    game.KeyDown(Key::Space);
    // The limit of 240 frames, four seconds, lets the test fail instead of hanging if the cursor
    // doesn't arrive.
    for (int i = 0; i < 240 && !wheel->sharpening; ++i) game.Frame();
    ASSERT_TRUE(wheel->sharpening);
    EXPECT_GT(Y(wheel->cursorTransform), Y(wheel->zoneBoundBottom));
    EXPECT_EQ(State(wheel->itemAnimator), "move");
    EXPECT_TRUE(wheel->sparks->isPlaying());
    EXPECT_TRUE(wheel->sharpeningSFX->isPlaying());
    EXPECT_FALSE(wheel->spacebar->activeSelf()) << "the prompt steps aside while it grinds";
    // Into the green band: points flow faster.
    for (int i = 0; i < 240 && Y(wheel->cursorTransform) <= Y(wheel->greenThreshold); ++i) game.Frame();
    const float before = SharpeningScript::score;
    game.Frame();
    // Measured over one frame inside the green band, so the gain is one sixtieth of that band's
    // rate.
    EXPECT_NEAR(SharpeningScript::score - before, wheel->zoneMultipliers[1] / 60, 1e-3);
    game.KeyUp(Key::Space);
    for (int i = 0; i < 240 && wheel->sharpening; ++i) game.Frame();
    EXPECT_FALSE(wheel->sharpening);
    EXPECT_EQ(State(wheel->itemAnimator), "idle");
    EXPECT_GT(Y(wheel->cursorTransform), rest - 0.1f);
    EXPECT_EQ(wheel->wordCorrectText->GetText(), std::to_string(static_cast<int>(SharpeningScript::score)));
}

TEST_F(Wheel, PastTheTopTheSceneShakesAndTheSpinStopsButThePointsStay) {
    TypeSequence();
    SharpeningScript::score = 55;
    PlaceCursor(Y(wheel->zoneBoundTop) + 0.2f);
    // The end takes two frames: this one empties the spin time and starts the shake, and the next
    // one finds the time used up and stops the wheel.
    game.Frame();
    EXPECT_EQ(wheel->spinTime, 0);
    EXPECT_EQ(wheel->spinTimeText->GetText(), "0");
    EXPECT_EQ(wheel->gameObject().GetComponent<Animator>()->currentState(), "Shake");
    game.Frame();
    EXPECT_FALSE(wheel->spinning);
    EXPECT_EQ(State(wheel->grindstoneAnimator), "idle");
    EXPECT_FALSE(wheel->spacebar->activeSelf());
    EXPECT_TRUE(wheel->keyTransforms[0]->activeSelf()) << "a new sequence is shown";
    EXPECT_FLOAT_EQ(SharpeningScript::score, 55);
}

TEST_F(Wheel, TheSpinEndsByItselfAfterItsTime) {
    TypeSequence();
    game.Advance(wheel->maxSharpeningTime + 0.1);
    EXPECT_FALSE(wheel->spinning);
    EXPECT_FALSE(wheel->grindstoneSFX->isPlaying());
}

TEST_F(Wheel, TheGameLeavesWhenTheTimerWouldShowZero) {
    // The display would drop to zero once less than one second is left. From 1.5, about 1.05
    // remains after 0.45 seconds and the game goes on; 0.1 later about 0.95 remains and it leaves.
    wheel->sharpeningTimer = 1.5f;
    game.Advance(0.45);
    EXPECT_EQ(game.engine().sceneName(), "WheelSharpening");
    game.Advance(0.1);
    EXPECT_EQ(game.engine().sceneName(), "PracticeRoom") << "about a second before the timer itself runs out";
}

TEST_F(Wheel, DeveloperKeysAddTimeAndEndTheGame) {
    const float timer = wheel->sharpeningTimer;
    game.PressKey(Key::T);
    game.Frames(2);
    // Ten seconds are added, while the two frames just run count down 2/60 of a second.
    EXPECT_NEAR(wheel->sharpeningTimer, timer + 10 - 2.0f / 60, 1e-3);
    game.PressKey(Key::P);
    game.Frame();
    EXPECT_EQ(SharpeningScript::score, 300);
    EXPECT_EQ(wheel->wordCorrectText->GetText(), "300");
    game.Frames(2);
    EXPECT_EQ(game.engine().sceneName(), "PracticeRoom");
}

TEST(WheelPlayer, DeveloperKeysDoNothingInAPlayersBuild) {
    // The fixture's game has the developer keys working, so this test builds its own with them
    // off.
    Game game = Game::Headless({.seed = 9, .developer = false});
    ASSERT_EQ(game.Load("WheelSharpening"), "");
    game.Frame();
    SharpeningScript* wheel = game.FindComponent<SharpeningScript>();
    const float timer = wheel->sharpeningTimer;
    game.PressKey(Key::T);
    game.PressKey(Key::P);
    game.Frames(4);
    // Had T worked, the timer would stand almost ten seconds higher; here it has just counted
    // down.
    EXPECT_LT(wheel->sharpeningTimer, timer);
    EXPECT_EQ(game.engine().sceneName(), "WheelSharpening");
}

TEST_F(Wheel, ThePadTypesTheLettersAndItsSpaceLiftsTheCursor) {
    for (int i = 0; i < 4; ++i) {
        game.TapText(std::string(1, Current()));
        game.Frames(3);
    }
    ASSERT_TRUE(wheel->spinning) << "the pad's letters typed the sequence";
    const float rest = Y(wheel->cursorTransform);
    game.TouchDown(0, {1670, 85});  // the pad's Space, held
    game.Frames(20);
    EXPECT_GT(Y(wheel->cursorTransform), rest + 0.5f);
    game.TouchUp(0, {1670, 85});
    game.Frames(2);
}

TEST_F(Wheel, TheFirstHintGivesWayToASecondAfterAWhile) {
    // Enough time that the game can't end during the twelve seconds waited for; the two advances
    // stop shortly before and after the change of hints.
    wheel->sharpeningTimer = 100;
    game.Advance(11.9);
    EXPECT_TRUE(game.Find("Hint")->activeSelf());
    EXPECT_FALSE(game.Find("Second Hint")->activeSelf());
    game.Advance(0.2);
    EXPECT_FALSE(game.Find("Hint")->activeSelf());
    EXPECT_TRUE(game.Find("Second Hint")->activeSelf());
}

TEST_F(Wheel, ASecondGameShowsTheScoreTheFirstLeft) {
    // Start is called without SetUp, so the static score survives the load. 42.7 is shown as 42:
    // the fraction is cut, not rounded.
    SharpeningScript::score = 42.7f;
    Start();
    EXPECT_EQ(wheel->wordCorrectText->GetText(), "42");
}

TEST(WheelShuffle, EveryOrderIsAboutEquallyLikely) {
    Random::Seed(5);
    std::map<std::string, int> seen;
    for (int i = 0; i < 6000; ++i) {
        std::vector<char> v{'a', 'b', 'c'};
        SharpeningScript::Shuffle(v);
        ++seen[std::string(v.begin(), v.end())];
    }
    ASSERT_EQ(seen.size(), 6u);
    // Three letters have six orders, so 6000 shuffles give about 1000 each. The standard deviation
    // is about 29, which puts the margin of 150 at roughly five of them.
    for (const auto& [order, n] : seen) EXPECT_NEAR(n, 1000, 150) << order;
    // One element and no element are the edge cases: the shuffle must leave both as they are.
    std::vector<int> one{7}, none;
    SharpeningScript::Shuffle(one);
    SharpeningScript::Shuffle(none);
    EXPECT_EQ(one, std::vector<int>{7});
    EXPECT_TRUE(none.empty());
}

}  // namespace
