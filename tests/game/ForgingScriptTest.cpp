// The timing-bar forging game on the real forging scene, with scripted presses in virtual time.
#include <cctype>
#include <cmath>
#include <limits>

#include "engine/anim/Animator.h"
#include "engine/core/ContentLibrary.h"
#include "engine/core/SpriteRenderer.h"
#include "game/content/ItemData.h"
#include "engine/ui/Canvas.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/ui/TextLabel.h"
#include "game/inventory/InventorySystem.h"
#include "tests/game/ForgingTestSupport.h"

using Grade = ForgingScript::Grade;

namespace {
// Plays the forging scene in a headless game: a test puts the cursor at a chosen x, presses a key
// for a frame, then reads the script's fields, its static counters, the labels and the log.
// StrikeAt waits out the cooldown before it presses, so strikes made through it in a row all
// count; a test that wants a press during the cooldown presses the key itself. Start reloads the
// scene and fetches the script again, which is how a test that runs several cases gets zero counts
// for each. The finish tests strike five times, then advance past the finish delay before they
// read the results.
struct GradeCase {
    const char* where;
    // Works out the position from the scene passed in, not from a stored number, because the
    // markers belong to whichever scene was loaded last.
    float (*x)(ForgingScene&);
    Grade grade;
};

// What a single strike of one grade leaves behind, starting from zero counts.
struct GradeRow {
    int great, good, bad, score;
    const char* text;  // English
    const char* log;
};

// Miss leaves the switch and shares the final return, so every path yields a row: no counter rises
// and no points are given, but a text and a log line are still expected.
GradeRow RowOf(Grade g) {
    switch (g) {
        case Grade::Great: return {1, 0, 0, 20, "Great!", "GREAT TIMING!!"};
        case Grade::Good: return {0, 1, 0, 10, "Good", "GOOD TIMING!"};
        case Grade::Bad: return {0, 0, 1, 5, "Bad", "BAD TIMING"};
        case Grade::Miss: break;
    }
    return {0, 0, 0, 0, "Miss", "FAIL"};
}

// The nearest float on either side of a value. One such step off a marker tests whether the bound
// itself is included, which a fixed offset could not do as sharply.
float Below(float v) { return std::nextafter(v, -std::numeric_limits<float>::infinity()); }
float Above(float v) { return std::nextafter(v, std::numeric_limits<float>::infinity()); }
}  // namespace

TEST_F(ForgingScene, SetUpStartsTheGame) {
    EXPECT_TRUE(forge->gameStart);
    EXPECT_TRUE(forge->activeScene);
    // The tests that play a whole game strike exactly five times and depend on this number.
    EXPECT_EQ(forge->totalhits, 5);
    // The finish tests advance 2.1 seconds, just past this delay, before they look at the results.
    EXPECT_EQ(forge->finishtimer, 2.0f);
    EXPECT_EQ(forge->currentSpeed, forge->cursorMovementSpeed.at(0));
    EXPECT_FALSE(forge->FinishCanvas->enabled());
    EXPECT_FALSE(forge->ResultsCanvas->enabled());
    // The zones lie inside the sweep, nested great in good in bad, so every grade can happen.
    EXPECT_LT(X(forge->EndLeft), X(forge->badLeft));
    EXPECT_LT(X(forge->badLeft), X(forge->goodLeft));
    EXPECT_LT(X(forge->goodLeft), X(forge->greatLeft));
    EXPECT_LT(X(forge->greatLeft), X(forge->greatRight));
    EXPECT_LT(X(forge->greatRight), X(forge->goodRight));
    EXPECT_LT(X(forge->goodRight), X(forge->badRight));
    EXPECT_LT(X(forge->badRight), X(forge->EndRight));
}

// A marker shared by two zones must give the better grade: greatLeft is great, and one float step
// to its left is good. The same holds outwards, until one step beyond the bad zone is a miss.
TEST_F(ForgingScene, GradesByZoneWithInclusiveBounds) {
    const GradeCase cases[] = {
        {"on greatLeft", [](ForgingScene& s) { return s.X(s.forge->greatLeft); }, Grade::Great},
        {"on greatRight", [](ForgingScene& s) { return s.X(s.forge->greatRight); }, Grade::Great},
        {"inside great", [](ForgingScene& s) { return s.GreatX(); }, Grade::Great},
        {"just left of great", [](ForgingScene& s) { return Below(s.X(s.forge->greatLeft)); }, Grade::Good},
        {"just right of great", [](ForgingScene& s) { return Above(s.X(s.forge->greatRight)); }, Grade::Good},
        {"on goodLeft", [](ForgingScene& s) { return s.X(s.forge->goodLeft); }, Grade::Good},
        {"on goodRight", [](ForgingScene& s) { return s.X(s.forge->goodRight); }, Grade::Good},
        {"just left of good", [](ForgingScene& s) { return Below(s.X(s.forge->goodLeft)); }, Grade::Bad},
        {"on badLeft", [](ForgingScene& s) { return s.X(s.forge->badLeft); }, Grade::Bad},
        {"on badRight", [](ForgingScene& s) { return s.X(s.forge->badRight); }, Grade::Bad},
        {"just left of bad", [](ForgingScene& s) { return Below(s.X(s.forge->badLeft)); }, Grade::Miss},
        {"just right of bad", [](ForgingScene& s) { return Above(s.X(s.forge->badRight)); }, Grade::Miss},
        {"at the left end", [](ForgingScene& s) { return s.X(s.forge->EndLeft); }, Grade::Miss},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        // Without the reload the second case would see two clicks and the first case's score. The
        // log is cleared after it, so only lines written by this strike can match.
        Start();
        Log::Clear();
        const float x = c.x(*this);
        // The grade is asked for directly first, then reached through a real key press. The click
        // count of 1 below also shows that asking does not count as a strike.
        EXPECT_EQ(forge->GradeAt(x), c.grade);
        StrikeAt(x);
        const GradeRow row = RowOf(c.grade);
        EXPECT_EQ(forge->clicks, 1);
        EXPECT_EQ(ForgingScript::greatTiming, row.great);
        EXPECT_EQ(ForgingScript::goodTiming, row.good);
        EXPECT_EQ(ForgingScript::badTiming, row.bad);
        EXPECT_EQ(ForgingScript::score, row.score);
        EXPECT_TRUE(Log::Contains(row.log));
        EXPECT_EQ(forge->timingText->GetText(), row.text);
        EXPECT_EQ(forge->scoreText->GetText(), std::to_string(row.score));
        // A miss uses up one of the five hits too, so this text is the same for every case.
        EXPECT_EQ(forge->hitsText->GetText(), "1/5");
    }
}

TEST_F(ForgingScene, GradesThePositionBeforeTheFramesMove) {
    // The distance covered in one frame at 60 frames per second. Half of it puts the cursor on one
    // side of a marker before the move and on the other side after it.
    const float travel = forge->currentSpeed * (1.0f / 60);
    ASSERT_GT(travel, 0);
    // The offsets below are subtracted, so they only work while the cursor moves to the right.
    ASSERT_EQ(forge->direction, 1.0f);
    // Outside the great zone when the frame starts, inside after its move: good.
    StrikeAt(X(forge->greatLeft) - travel / 2);
    EXPECT_EQ(ForgingScript::goodTiming, 1);
    // This also needs the strike's own frame to move at full speed. At the slowed speed the cursor
    // would cover 0.2 of the travel and fall short of the half it needs.
    EXPECT_GT(CursorX(), X(forge->greatLeft));

    Start();
    // Inside when the frame starts, past the zone after its move: great.
    StrikeAt(X(forge->greatRight) - travel / 2);
    EXPECT_EQ(ForgingScript::greatTiming, 1);
    EXPECT_GT(CursorX(), X(forge->greatRight));
}

TEST_F(ForgingScene, TheCursorSweepsBetweenTheEnds) {
    float lo = CursorX(), hi = CursorX();
    bool turnedRight = false, turnedLeft = false;
    float lastDir = forge->direction;
    // 480 frames, or eight seconds, which has to be long enough for a turn at each end.
    for (int i = 0; i < 60 * 8; ++i) {
        game.Frame();
        lo = std::min(lo, CursorX());
        hi = std::max(hi, CursorX());
        // The conditional picks which flag to set: a direction that has just become negative means
        // the cursor turned left, otherwise it turned right.
        if (forge->direction != lastDir) (forge->direction < 0 ? turnedLeft : turnedRight) = true;
        lastDir = forge->direction;
    }
    EXPECT_TRUE(turnedLeft);
    EXPECT_TRUE(turnedRight);
    const float step = forge->cursorMovementSpeed.at(0) / 60;
    // The cursor turns after it has crossed an end, so it may overshoot by up to one frame's step.
    // The extra one percent absorbs float rounding.
    EXPECT_GE(lo, X(forge->EndLeft) - step * 1.01f);
    EXPECT_LE(hi, X(forge->EndRight) + step * 1.01f);
    // Strictly past the marker on both sides: the sweep is not clamped to the ends.
    EXPECT_LT(lo, X(forge->EndLeft));
    EXPECT_GT(hi, X(forge->EndRight));
}

TEST_F(ForgingScene, AHeldKeyIsOneStrike) {
    WaitOutCooldown();
    // KeyDown without KeyUp keeps the key held through the two seconds, so a script that read the
    // held state instead of the press could strike again.
    game.KeyDown(Key::Space);
    game.Advance(2);
    EXPECT_EQ(forge->clicks, 1);
    game.KeyUp(Key::Space);
    game.Frame();
}

TEST_F(ForgingScene, PressesDuringTheCooldownAreNeitherCountedNorGraded) {
    StrikeAt(GreatX());
    ASSERT_TRUE(forge->onCooldown);
    game.Advance(0.2);
    PlaceCursor(GreatX());
    // Pressed directly, because StrikeAt would wait for the cooldown to end. The cursor stands in
    // the great zone, so a press that got through would show as two greats and a score of 40.
    game.PressKey(Key::Space);
    game.Frames(2);
    EXPECT_EQ(forge->clicks, 1);
    EXPECT_EQ(ForgingScript::greatTiming, 1);
    EXPECT_EQ(ForgingScript::score, 20);
    // The cooldown ends `cooldown` seconds after the strike.
    game.Advance(forge->cooldown - 0.2 - 2.0 / 60 + 0.02);
    // The advance above subtracts the 0.2 seconds and the two frames already spent, so it ends
    // 0.02 seconds after the cooldown, slightly more than one frame.
    EXPECT_FALSE(forge->onCooldown);
    StrikeAt(GreatX());
    EXPECT_EQ(forge->clicks, 2);
}

// A great raises the level by one, and a miss drops it to 0 even from the higher levels. Good and
// bad are tried from levels 0 and 1 and give 0 in both.
TEST_F(ForgingScene, SpeedLevelsFollowTheGrades) {
    const int last = static_cast<int>(forge->cursorMovementSpeed.size()) - 1;
    ASSERT_GE(last, 1);
    // With a last index of 3, the fourth great asks for level 4 and must stay at 3. A longer speed
    // table would leave that clamp untested.
    ASSERT_LE(last, 3) << "the sequences below reach the last level within five strikes";
    struct Step {
        // A member function rather than a number, so the position is taken from the scene that
        // Start has just loaded.
        float (ForgingScene::*at)();
        int level;  // expected afterwards, clamped to the last index
    };
    using S = ForgingScene;
    const std::vector<std::vector<Step>> sequences = {
        {{&S::GreatX, 1}, {&S::GreatX, 2}, {&S::GreatX, 3}, {&S::GreatX, 4}, {&S::MissX, 0}},
        {{&S::GoodX, 0}, {&S::BadX, 0}, {&S::GreatX, 1}, {&S::GoodX, 0}, {&S::GreatX, 1}},
        {{&S::GreatX, 1}, {&S::BadX, 0}, {&S::GreatX, 1}, {&S::GreatX, 2}, {&S::MissX, 0}},
    };
    for (size_t s = 0; s < sequences.size(); ++s) {
        SCOPED_TRACE("sequence " + std::to_string(s));
        Start();
        for (const Step& step : sequences[s]) {
            StrikeAt((this->*step.at)());
            // With a last index of 2, for example, the third great expects min(3, 2), which is 2.
            EXPECT_EQ(forge->speedLevel, std::min(step.level, last));
        }
    }
}

TEST_F(ForgingScene, TheNewSpeedComesAfterAThreeTenthsSlowDown) {
    const float before = forge->currentSpeed;
    StrikeAt(GreatX());
    EXPECT_FLOAT_EQ(forge->currentSpeed, before * 0.2f);
    EXPECT_EQ(Time::timeScale(), 1.0f) << "only the cursor slows, never the game's time";
    const float x0 = CursorX();
    game.Frame();
    EXPECT_NEAR(std::fabs(CursorX() - x0), before * 0.2f / 60, 1e-4);
    // Together with the single frame before it this makes about 0.27 seconds, still inside the
    // slow-down. The next 0.05 brings it to about 0.32, past the end, and the speed of level 1
    // applies.
    game.Advance(0.25);
    EXPECT_FLOAT_EQ(forge->currentSpeed, before * 0.2f);
    game.Advance(0.05);
    EXPECT_FLOAT_EQ(forge->currentSpeed, forge->cursorMovementSpeed.at(1));
}

TEST_F(ForgingScene, FiveGreatsScoreAHundred) {
    InventorySystem* store = InventorySystem::instance.get();
    ASSERT_NE(store, nullptr);
    const int before = store->itemScore;
    // The fifth strike reaches totalhits and ends the game in that same frame.
    for (int i = 0; i < 5; ++i) StrikeAt(GreatX());
    EXPECT_EQ(ForgingScript::score, 100);
    // The store receives 15 for each point: 100 times 15 is 1500. It is already there before the
    // finish delay has run.
    EXPECT_EQ(store->itemScore, before + 1500);
    EXPECT_FALSE(forge->activeScene);
    // The cursor stops at once.
    const float x = CursorX();
    game.Frames(10);
    EXPECT_EQ(CursorX(), x);
    EXPECT_TRUE(forge->FinishCanvas->enabled());
    game.Advance(2.1);
    EXPECT_FALSE(forge->FinishCanvas->enabled());
    EXPECT_TRUE(forge->ResultsCanvas->enabled());
    EXPECT_EQ(forge->resultText->GetText(), "Forging complete\n\n\nScore 100 /100");
    for (const char* line :
         {"Key: score, Value: 100", "Key: great, Value: 5", "Key: good, Value: 0", "Key: bad, Value: 0"})
        EXPECT_EQ(Log::Count(line), 1) << line;
    // A count of one, not just a match, so a finish that ran twice would fail here.
    EXPECT_EQ(Log::Count("ForgingScoreResults recorded"), 1);
}

TEST_F(ForgingScene, FiveMissesScoreNothing) {
    InventorySystem* store = InventorySystem::instance.get();
    ASSERT_NE(store, nullptr);
    const int before = store->itemScore;
    for (int i = 0; i < 5; ++i) StrikeAt(MissX());
    game.Advance(2.1);
    EXPECT_EQ(ForgingScript::score, 0);
    // A score of 0 adds 0 times 15, yet the results are still written to the log below.
    EXPECT_EQ(store->itemScore, before);
    for (const char* line :
         {"Key: score, Value: 0", "Key: great, Value: 0", "Key: good, Value: 0", "Key: bad, Value: 0"})
        EXPECT_EQ(Log::Count(line), 1) << line;
    EXPECT_EQ(Log::Count("FAIL"), 5);
}

TEST_F(ForgingScene, TheStoreGetsTheScoreExactlyOnce) {
    InventorySystem* store = InventorySystem::instance.get();
    ASSERT_NE(store, nullptr);
    const int before = store->itemScore;
    // Even turns are great and odd turns good: three times 20 plus two times 10 gives 80, so the
    // store gains 1200.
    for (int i = 0; i < 5; ++i) StrikeAt(i % 2 ? GoodX() : GreatX());
    const int expected = before + ForgingScript::score * 15;
    EXPECT_EQ(ForgingScript::score, 80);
    // These presses come after the game has ended, and their 2.1 seconds also carry it past the
    // finish delay. Neither the clicks nor the store may change.
    for (int i = 0; i < 3; ++i) {
        game.PressKey(Key::Space);
        game.Advance(0.7);
    }
    game.PressKey(Key::P);  // the developer key runs the finish again but adds nothing
    game.Advance(3);
    EXPECT_EQ(forge->clicks, 5);
    EXPECT_EQ(store->itemScore, expected);
}

TEST_F(ForgingScene, TheDeveloperKeyEndsTheGameWithTenGreats) {
    InventorySystem* store = InventorySystem::instance.get();
    ASSERT_NE(store, nullptr);
    StrikeAt(GoodX());
    const int before = store->itemScore;
    // With the cooldown over, a press read as a strike would be counted, so the click count of 1
    // below really shows that it was not.
    WaitOutCooldown();
    game.PressKey(Key::P);
    game.Frame();
    EXPECT_FALSE(forge->activeScene);
    EXPECT_EQ(forge->clicks, 1) << "the same press is not also a strike";
    // The key overwrites the counts instead of adding to them: the earlier good goes back to 0,
    // and the score is set to 10 rather than worked out from ten greats.
    EXPECT_EQ(ForgingScript::greatTiming, 10);
    EXPECT_EQ(ForgingScript::goodTiming, 0);
    EXPECT_EQ(ForgingScript::badTiming, 0);
    EXPECT_EQ(ForgingScript::score, 10);
    game.Advance(2.1);
    EXPECT_EQ(store->itemScore, before);
    for (const char* line :
         {"Key: score, Value: 10", "Key: great, Value: 10", "Key: good, Value: 0", "Key: bad, Value: 0"})
        EXPECT_EQ(Log::Count(line), 1) << line;
}

TEST(ForgingDeveloperKey, IsAPlainStrikeInAPlayersBuild) {
    Game game = NewGame(/*developer=*/false);
    ASSERT_EQ(game.Load("ForgingScene"), "");
    game.Frame();
    auto* forge = game.FindComponent<ForgingScript>();
    ASSERT_NE(forge, nullptr);
    game.PressKey(Key::P);
    game.Frames(2);
    EXPECT_EQ(forge->clicks, 1);
    EXPECT_TRUE(forge->activeScene);
    // The cursor was not placed, so the grade depends on where the sweep had got to. One great at
    // most is enough to rule out the ten that the developer key sets.
    EXPECT_LE(ForgingScript::greatTiming, 1);
}

TEST_F(ForgingScene, EachStrikeSwingsTheHammer) {
    ASSERT_TRUE(forge->hammerAnimator);
    StrikeAt(GreatX());
    // Read right after the frame of the strike, so the swing must start without delay.
    EXPECT_TRUE(forge->hammerAnimator->currentState() == "HammerSwing");
}

TEST_F(ForgingScene, ZonesAreDrawnBetweenTheirMarkers) {
    struct Zone {
        const char* object;
        // Pointers to members let each row name its two markers, which are then looked up on the
        // current script.
        Ref<SceneObject> ForgingScript::*left;
        Ref<SceneObject> ForgingScript::*right;
    };
    const Zone zones[] = {
        {"Great Zone", &ForgingScript::greatLeft, &ForgingScript::greatRight},
        {"Good Zone", &ForgingScript::goodLeft, &ForgingScript::goodRight},
        {"Bad Zone", &ForgingScript::badLeft, &ForgingScript::badRight},
        {"Bar Track", &ForgingScript::EndLeft, &ForgingScript::EndRight},
    };
    for (const Zone& z : zones) {
        SCOPED_TRACE(z.object);
        SceneObject* o = game.Find(z.object);
        ASSERT_NE(o, nullptr);
        auto* sprite = o->GetComponent<SpriteRenderer>();
        ASSERT_NE(sprite, nullptr);
        // The drawn edges must match the markers used for grading, or a player would see a zone
        // that differs from the one that counts.
        const Rect r = sprite->worldRect();
        EXPECT_NEAR(r.x, X(forge->*z.left), 1e-4);
        EXPECT_NEAR(r.x + r.w, X(forge->*z.right), 1e-4);
    }
}

TEST(ForgingBlankOnTheAnvil, ShowsTheKindBeingForged) {
    for (const char* kind : {"Sword", "Dagger", "Axe", "Shield", "Hammer"}) {
        SCOPED_TRACE(kind);
        Game game = NewGame();
        ASSERT_EQ(game.Load("ForgingScene"), "");
        game.Frame();
        // The first load provides the store to select in. The second lets the scene's set-up run
        // with the kind already chosen, so the selection must survive loading.
        InventorySystem::instance->SelectItem(ContentLibrary::Instance().Get<ItemData>(kind));
        ASSERT_EQ(game.Load("ForgingScene"), "");
        game.Frame();
        auto* sprite = game.Find("Blank")->GetComponent<SpriteRenderer>();
        ASSERT_NE(sprite, nullptr);
        ASSERT_TRUE(sprite->sprite);
        std::string expected = std::string("forging/blank_") + kind;
        // "Sword" becomes "forging/blank_sword". The cast to unsigned char is needed because
        // tolower is undefined for negative values other than EOF.
        for (auto& ch : expected) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        EXPECT_EQ(sprite->sprite->name, expected);
    }
}
