// The goblin raid on its real scene, driven by touches in virtual time: gestures, the timer,
// attacks, winning and losing, the tutorial, the pause and the end screen.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "app/Game.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextLabel.h"
#include "GameTestHelpers.h"
#include "game/inventory/InventorySystem.h"
#include "game/robbery/InputSequenceManager.h"
#include "game/robbery/TutorialPopup.h"
#include "game/shop/ShopManager.h"

namespace {

using Type = InputType;

// Each test plays through this fixture: Start builds a game and leaves its raid waiting behind the
// tutorial, CloseTutorial lets the clock run, and Gesture turns a move into touches and frames.
// Expected reads the next move from the raid itself, so the tests follow whatever sequence was
// dealt and need no fixed one. Both game and raid belong to the latest Start; a test that calls
// Start again must read everything afresh.
class Raid : public ::testing::Test {
protected:
    void SetUp() override { Start(11); }

    // The new Game is constructed before the assignment destroys the old one, so for a moment two
    // exist. A failed ASSERT in here returns only from Start. After SetUp, gtest then skips the
    // test body, but a test that calls Start itself runs on.
    void Start(uint64_t seed) {
        game = std::make_unique<Game>(Game::Headless({.seed = seed}));
        ASSERT_EQ(game->Load("ShopScene"), "");  // the day opens in the shop, with its ledger
        game->Frame();
        // Taken while the shop is loaded and used during the raid, so the manager has to outlive
        // the change of scene.
        ledger = ShopManager::instance.get();
        ASSERT_NE(ledger, nullptr);
        ASSERT_EQ(game->Load("RobberyScene"), "");
        game->Frame();
        raid = game->FindComponent<InputSequenceManager>();
        ASSERT_TRUE(raid);
        ASSERT_TRUE(raid->tutorialScreen && raid->tutorialScreen->activeSelf()) << "the raid opens with its tutorial";
    }
    // Needed before any gesture that should count, since touches under the tutorial are not moves.
    // It takes the clock a few frames past the full time, which the tolerances below allow for.
    void CloseTutorial() {
        game->Tap({960, 540});
        game->Frames(3);
        ASSERT_FALSE(raid->tutorialScreen->activeSelf());
    }
    // One gesture of touch 0 from the middle of the screen.
    void Gesture(Type t, float length = 200) {
        const Vec2 from{960, 540};
        // A tap keeps this end point, so it goes down and up on the same spot. The default length
        // of 200 is ten times the bound between a tap and a swipe.
        Vec2 to = from;
        if (t == Type::SwipeUp) to.y += length;
        if (t == Type::SwipeDown) to.y -= length;
        if (t == Type::SwipeLeft) to.x -= length;
        if (t == Type::SwipeRight) to.x += length;
        game->TouchDown(0, from);
        game->Frame();
        // The halfway point gives the touch a frame of movement before it lifts, as a real finger
        // would.
        game->TouchMove(0, (from + to) * 0.5f);
        game->Frame();
        game->TouchUp(0, to);
        // With the frames after the press and the move, this makes four for each gesture; the
        // timer check after a wrong gesture counts on that number.
        game->Frames(2);
    }
    // at() throws when currentAction lies outside the sequence. A negative value does so too, as
    // the cast makes it huge.
    Type Expected() const { return raid->actionSequence.at(static_cast<size_t>(raid->currentAction)); }
    // Gives a move that is sure to be wrong: a swipe up in place of a tap, a tap in place of any
    // swipe.
    static Type Other(Type t) { return t == Type::Tap ? Type::SwipeUp : Type::Tap; }
    // Five moves make one goblin's sequence. Expected is read anew for each, and the loop stops at
    // the end of the raid so that no gesture lands on the end screen.
    void BeatGoblin() {
        for (int i = 0; i < 5 && !raid->endGame; ++i) Gesture(Expected());
    }
    // Counts entries whose whole text equals the line, not those that merely contain it, so a
    // message with a variable part must be spelled out in full.
    static int Logged(const std::string& line) {
        int n = 0;
        for (const auto& e : Log::Entries()) n += e.text == line;
        return n;
    }

    std::unique_ptr<Game> game;
    Ref<InputSequenceManager> raid;
    ShopManager* ledger = nullptr;
};

TEST(RaidGestures, ClassifiedAtTheTwentyPixelBoundAndOnTheDiagonals) {
    struct Case {
        Vec2 d;
        Type expected;
    };
    // A move of 19.9 is still a tap and one of 20 already a swipe. On an exact diagonal the tie
    // goes to the next direction counterclockwise: up-right counts as up, down-right as right,
    // down-left as down and up-left as left.
    const Case cases[] = {
        {{19.9f, 0}, Type::Tap},         {{0, -19.9f}, Type::Tap},       {{0, 0}, Type::Tap},
        {{20, 0}, Type::SwipeRight},     {{-20, 0}, Type::SwipeLeft},    {{0, 20}, Type::SwipeUp},
        {{0, -20}, Type::SwipeDown},     {{100, 100}, Type::SwipeUp},    {{100, -100}, Type::SwipeRight},
        {{-100, -100}, Type::SwipeDown}, {{-100, 100}, Type::SwipeLeft}, {{300, 10}, Type::SwipeRight},
        {{-300, -10}, Type::SwipeLeft},  {{10, 300}, Type::SwipeUp},     {{-10, -300}, Type::SwipeDown},
    };
    // Whole coordinates keep the bound exact in float: 520 - 500 is 20 with no rounding, so the
    // cases at 20 test the bound itself.
    const Vec2 start{500, 400};
    for (const Case& c : cases)
        EXPECT_EQ(InputSequenceManager::GetSwipeDirection(start, start + c.d), c.expected) << c.d.x << ", " << c.d.y;
}

TEST_F(Raid, ASwipeAndATapFromTouchesAdvanceTheSequence) {
    CloseTutorial();
    // Three moves of the five, so the sequence is never completed and the index only climbs.
    for (int i = 0; i < 3; ++i) {
        const int before = raid->currentAction;
        Gesture(Expected());
        EXPECT_EQ(raid->currentAction, before + 1);
        EXPECT_EQ(raid->actionImageOne.get() && i == 0 ? raid->actionImageOne->color.a : 0.0f, 0.0f)
            << "a matched move's icon goes";
    }
    EXPECT_EQ(Logged("Sequence Failed!"), 0);
}

TEST_F(Raid, AWrongGestureDealsAFreshSequenceAndKeepsTheTimer) {
    CloseTutorial();
    // Brings the timer well below its full value, so that a reset would show.
    game->Advance(2);
    // One right move first takes the index to 1 and clears the first icon; only then do the return
    // to 0 and the icon's return prove anything.
    Gesture(Expected());
    const float before = raid->remainingTime;
    Log::Clear();
    Gesture(Other(Expected()));
    EXPECT_EQ(Logged("Sequence Failed!"), 1);
    EXPECT_EQ(Logged("Haptics: vibrate 200 ms"), 1);
    EXPECT_EQ(raid->currentAction, 0);
    EXPECT_EQ(raid->actionSequence.size(), 5u);
    // Only the wrong gesture's four frames lie between the two readings, about 0.067 s at 60
    // frames a second.
    EXPECT_NEAR(raid->remainingTime, before - 4 / 60.0f, 1e-3) << "the timer runs on, not reset";
    EXPECT_EQ(raid->lives, 3);
    for (auto* image : {raid->actionImageOne.get(), raid->actionImageFive.get()}) EXPECT_EQ(image->color.a, 1.0f);
}

TEST_F(Raid, TimeOutsAgainstTallAndSmallGoblins) {
    struct Case {
        const char* type;
        int32_t damage;
        std::vector<int32_t> lives;  // after each time-out; the last one loses the raid
    };
    const Case cases[] = {{"tall", 2, {1, -1}}, {"small", 1, {2, 1, 0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        Start(11);
        CloseTutorial();
        // Every goblin is replaced, so the damage does not depend on which one stands in front.
        // From three lives a tall one leaves 1 and then -1, as lives are not held at 0; a small
        // one leaves 2, 1 and 0.
        for (Enemy& e : raid->enemies) e = Enemy{c.type, c.damage};
        ledger->money = 10;
        Log::Clear();
        for (size_t k = 0; k < c.lives.size(); ++k) {
            // Frame by frame to the time-out: the loss must come in the very frame of the attack.
            int frames = 0;
            // The wait ends at the first change of lives. Its limit of 660 frames, eleven seconds,
            // makes a raid that never attacks fail the test instead of hanging it.
            const int32_t before = raid->lives;
            while (raid->lives == before && frames++ < 11 * 60) game->Frame();
            EXPECT_EQ(raid->lives, c.lives[k]);
            // The tolerance is a little more than one frame of 1/60 s.
            EXPECT_NEAR(raid->remainingTime, raid->sequenceDuration, 0.02f) << "a time-out restores the full time";
            const bool last = k + 1 == c.lives.size();
            EXPECT_EQ(raid->endGame, last);
            EXPECT_EQ(raid->loseScreen->activeSelf(), last);
        }
        EXPECT_EQ(Logged("You were attacked!"), static_cast<int>(c.lives.size()));
        EXPECT_EQ(Logged(std::string("Attacked by ") + c.type + " goblin."), static_cast<int>(c.lives.size()));
        EXPECT_EQ(Logged("Haptics: vibrate 200 ms"), static_cast<int>(c.lives.size()));
        EXPECT_EQ(Logged("Robbery Minigame Failed!"), 1);
        // A fifth of the 10 set above is lost, once, however many attacks came before.
        EXPECT_EQ(ledger->money, 8);
        EXPECT_EQ(Time::timeScale(), 0.0f);
        const float frozen = raid->remainingTime;
        // Longer than the wait allowed for an attack above, so a clock still running would have
        // struck again.
        game->Advance(15);
        EXPECT_EQ(raid->remainingTime, frozen) << "no attack follows the end";
        EXPECT_EQ(Logged("Robbery Minigame Failed!"), 1);
    }
}

TEST_F(Raid, AWinPays25To50GoldInStepsOf5AndNeverTwice) {
    // The seed decides what the raid draws, so several seeds test the bounds on different amounts.
    for (uint64_t seed : {1, 2, 3, 4, 5, 6}) {
        SCOPED_TRACE(seed);
        Start(seed);
        CloseTutorial();
        const int32_t money = ledger->money;
        const int32_t gems = InventorySystem::instance->GetGemAmount(InventorySystem::instance->gemTypes[0]) +
                             InventorySystem::instance->GetGemAmount(InventorySystem::instance->gemTypes[1]) +
                             InventorySystem::instance->GetGemAmount(InventorySystem::instance->gemTypes[2]);
        for (int g = 0; g < 5; ++g) BeatGoblin();
        ASSERT_TRUE(raid->endGame);
        EXPECT_TRUE(raid->winScreen->activeSelf());
        EXPECT_EQ(raid->actionSequence.size(), 5u) << "a fresh sequence is dealt behind the win screen";
        // Measured on the shop's own money, then compared with the raid's total and its label, so
        // all three must agree.
        const int32_t won = ledger->money - money;
        EXPECT_EQ(won, raid->totalGoldGained);
        EXPECT_GE(won, 25);
        EXPECT_LE(won, 50);
        EXPECT_EQ(won % 5, 0);
        EXPECT_EQ(raid->goldGained->GetText(), std::to_string(won));
        EXPECT_EQ(ledger->raidsWon, 1);
        int32_t gemsNow = 0;
        for (const auto& g : InventorySystem::instance->gemTypes) gemsNow += InventorySystem::instance->GetGemAmount(g);
        EXPECT_EQ(gemsNow - gems, raid->numGemsGained);
        // After the end, gestures are no moves: the dealt sequence played again pays nothing, and
        // neither does a second call.
        const int32_t paid = ledger->money;
        // A copy, because a gesture that did count could deal a new sequence and change the vector
        // during the loop.
        const auto sequence = raid->actionSequence;
        Time::SetTimeScale(1);  // even with time running again behind the screen
        for (Type t : sequence) Gesture(t);
        // Called directly, past the input checks, so WinGame itself has to refuse a second
        // payment.
        raid->WinGame();
        EXPECT_EQ(ledger->money, paid);
        EXPECT_EQ(ledger->raidsWon, 1);
    }
}

TEST_F(Raid, ALossTakesAFifthRoundedUp) {
    struct Case {
        int32_t money, lost, left;
    };
    // A fifth of 7 is 1.4 and costs 2; a fifth of 99 is 19.8 and costs 20. A debt of 5 gives -1 by
    // the same sum, and as -5 - (-1) = -4 is still below 0, the balance ends at 0.
    const Case cases[] = {{0, 0, 0}, {1, 1, 0}, {7, 2, 5}, {10, 2, 8}, {99, 20, 79}, {-5, -1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.money);
        Start(3);
        ledger->money = c.money;
        raid->totalGoldGained = 15;
        raid->LoseGame();
        game->Frame();
        EXPECT_EQ(raid->totalGoldLost, c.lost);
        EXPECT_EQ(ledger->money, c.left);
        EXPECT_EQ(raid->goldLost->GetText(), std::to_string(c.lost));
        EXPECT_EQ(raid->goldGained->GetText(), "15") << "gathered, but a lost raid pays nothing out";
        EXPECT_TRUE(raid->loseScreen->activeSelf());
        // One in every case, since each Start brings a new game with its own count.
        EXPECT_EQ(ledger->raidsLost, 1);
    }
}

TEST_F(Raid, TheTutorialFreezesTheTimerOnlyUntilFirstHiddenAndItsTapIsNoMove) {
    game->Advance(3);
    // Compared exactly: not even one frame may have run off the timer.
    EXPECT_EQ(raid->remainingTime, raid->sequenceDuration);
    Log::Clear();
    CloseTutorial();
    EXPECT_EQ(raid->currentAction, 0);
    EXPECT_EQ(Logged("Sequence Failed!"), 0) << "the tap that closes the tutorial is not a gesture";
    game->Advance(1);
    // The two extra frames are those the clock runs while CloseTutorial finishes; the tolerance is
    // three frames wide.
    EXPECT_NEAR(raid->remainingTime, raid->sequenceDuration - 1 - 2 / 60.0f, 0.05f);
    // Shown again, the overlay no longer stops the clock; but gestures under it are not moves.
    game->FindComponent<TutorialPopup>()->ShowTutorial();
    const float before = raid->remainingTime;
    game->Advance(1);
    EXPECT_NEAR(raid->remainingTime, before - 1, 0.05f);
    raid->tutorialScreen->SetActive(true);
    const int action = raid->currentAction;
    // A wrong move is the sharper probe here: if it counted, it would log a failure even with the
    // index at 0.
    Gesture(Other(Expected()));
    EXPECT_EQ(Logged("Sequence Failed!"), 0);
    EXPECT_EQ(raid->currentAction, action);
}

TEST_F(Raid, PausedGesturesAreNoMovesAndTheTimerStops) {
    CloseTutorial();
    game->TapObject("Pause Button");
    game->Frames(3);
    ASSERT_EQ(Time::timeScale(), 0.0f);
    ASSERT_TRUE(game->Find("Menu Panel")->activeSelf());
    const float before = raid->remainingTime;
    Log::Clear();
    Gesture(Other(Expected()));
    game->Advance(2);
    EXPECT_EQ(Logged("Sequence Failed!"), 0);
    EXPECT_EQ(raid->remainingTime, before);
    game->PressKey(Key::Escape);
    game->Frames(3);
    EXPECT_EQ(Time::timeScale(), 1.0f);
    // Below the paused value, because the timer runs again in the frames after Escape closed the
    // panel.
    EXPECT_LT(raid->remainingTime, before);
    // A press on the pause button itself is no move either.
    Log::Clear();
    game->TapObject("Pause Button");
    game->Frames(3);
    EXPECT_EQ(Logged("Sequence Failed!"), 0);
    EXPECT_EQ(raid->currentAction, 0);
}

TEST_F(Raid, TheEndScreenIsLeftOnlyByAPressThatBeganAfterIt) {
    CloseTutorial();
    // Four goblins and then four moves leave the raid one move from its end, so the winning touch
    // can be timed by hand.
    for (int g = 0; g < 4; ++g) BeatGoblin();
    for (int i = 0; i < 4; ++i) Gesture(Expected());
    // The last move is a tap, made while a second finger comes down and stays on the glass.
    raid->actionSequence[4] = Type::Tap;
    // Finger 1 goes down before finger 0 lifts and wins, so it is still held when the end screen
    // appears.
    game->TouchDown(0, {960, 540});
    game->Frame();
    game->TouchDown(1, {400, 300});
    game->Frame();
    game->TouchUp(0, {960, 540});
    game->Frame();
    ASSERT_TRUE(raid->endGame);
    ASSERT_EQ(Time::timeScale(), 0.0f);
    game->Advance(2);
    EXPECT_EQ(game->engine().sceneName(), "RobberyScene");
    EXPECT_TRUE(raid->winScreen->activeSelf()) << "a finger from before the end does not dismiss it unseen";
    // Lifting the old finger is not a new press either, so the raid scene must stay.
    game->TouchUp(1, {400, 300});
    game->Advance(1);
    EXPECT_EQ(game->engine().sceneName(), "RobberyScene");
    // The pause button is the pause menu's, not the way out.
    game->TapObject("Pause Button");
    game->Frames(3);
    EXPECT_TRUE(raid->winScreen->activeSelf());
    game->TapText("Resume");
    game->Advance(1);
    EXPECT_EQ(game->engine().sceneName(), "RobberyScene");
    EXPECT_TRUE(raid->winScreen->activeSelf());
    // The first press to begin after the end and outside the pause menu, and the one that leads
    // back to the shop.
    game->Tap({960, 540});
    game->Advance(1.5);
    EXPECT_EQ(game->engine().sceneName(), "ShopScene");
    EXPECT_EQ(Time::timeScale(), 1.0f);
}

TEST_F(Raid, TheGoblinsComeInTwoKindsAndTheRaidPlaysItsMusic) {
    EXPECT_EQ(game->State()["persistent"]["AudioManager"]["currMusicPlaying"], "robbery");
    ASSERT_EQ(raid->enemies.size(), 5u);
    // Type and damage go together: 2 for a tall goblin, 1 for the other kind.
    for (const Enemy& e : raid->enemies) EXPECT_EQ(e.damage, e.type == "tall" ? 2 : 1) << e.type;
    const Enemy& first = raid->enemies.front();
    EXPECT_EQ(raid->enemyImage->sprite, first.type == "tall" ? raid->tallGoblinSprite : raid->shortGoblinSprite);
    const Vec2 scale = first.type == "tall" ? raid->tallGoblinScale : raid->shortGoblinScale;
    EXPECT_EQ(raid->enemyImage->gameObject().transform().localScale.x, scale.x);
    EXPECT_EQ(raid->enemyImage->gameObject().transform().localScale.y, scale.y);
}

TEST(RaidContent, ARaidWithoutGoblinsAndAStoreWithoutGemKindsAreReportedAtLoad) {
    Game game = Game::Headless();
    Log::Clear();
    // The load itself succeeds with an empty message; the faults in the content are only logged,
    // each with its object and field.
    ASSERT_EQ(game.Load(SMITHY_SOURCE_DIR "/tests/game/fixtures/RaidWithoutGoblins.json"), "");
    game.Frame();
    EXPECT_TRUE(LogHas(LogLevel::Error, "RaidWithoutGoblins.json: object 'Raid"));
    EXPECT_TRUE(LogHas(LogLevel::Error, "field 'numEnemies': a raid needs at least one goblin"));
    EXPECT_TRUE(LogHas(LogLevel::Error, "field 'gemTypes': needs at least one gem kind"));
    auto* raid = game.FindComponent<InputSequenceManager>();
    ASSERT_NE(raid, nullptr);
    EXPECT_EQ(raid->enemies.size(), 1u) << "one goblin comes, so the raid can end";
    // Winning with no gem kinds to draw from hands out nothing and does not crash.
    raid->numGemsGained = 2;
    // Two gems are promised while the list of kinds is empty, so a draw that indexed the list
    // would run past its end.
    raid->WinGame();
    EXPECT_TRUE(raid->endGame);
}

}  // namespace

namespace {

TEST_F(Raid, AnAttackFlashesTheScreenRedAndABeatenGoblinFadesForTheNext) {
    CloseTutorial();
    // Taken before the attack, to compare with the colour once the flash is over.
    const Color clear = raid->redTintImage->color;
    // Stops just short of the time-out; closing the tutorial has already used a few frames, so
    // slightly less than a quarter second is left.
    game->Advance(raid->sequenceDuration - 0.25);
    ASSERT_EQ(raid->lives, 3);
    game->Advance(0.5);  // the time-out, then a quarter second of the flash
    EXPECT_LT(raid->lives, 3);
    EXPECT_GT(raid->redTintImage->color.a, 0.15f);
    EXPECT_EQ(raid->redTintImage->color.r, 1.0f);
    game->Advance(1.5);
    EXPECT_EQ(raid->redTintImage->color, clear) << "the flash ends where it began";

    // The beaten goblin fades out, the next fades in, and the count follows.
    BeatGoblin();
    EXPECT_EQ(game->Find("Goblin Count")->GetComponent<TextLabel>()->GetText(), "Goblin 2 of 5");
    // Caught in the middle of the change: the picture must be partly transparent here and nearly
    // opaque two seconds later.
    game->Advance(0.5);
    EXPECT_LT(raid->enemyImage->color.a, 0.7f);
    game->Advance(2);
    EXPECT_GT(raid->enemyImage->color.a, 0.95f);
    // Index 1 is the second goblin, the one the label already counts.
    EXPECT_EQ(raid->enemyImage->sprite,
              raid->enemies[1].type == "tall" ? raid->tallGoblinSprite : raid->shortGoblinSprite);
}

}  // namespace
