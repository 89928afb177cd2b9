// The player's comfort settings on the real scenes: the three toggles of the settings panel and
// what they remember, damaged keys, the four events that buzz (and the switch that silences
// them), and reduced motion (no shake, no flash, shorter fades).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "GameTestHelpers.h"
#include "SellingTestSupport.h"
#include "app/Runner.h"
#include "app/TempFolder.h"
#include "engine/anim/Animator.h"
#include "engine/core/Camera.h"
#include "engine/core/Platform.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/services/Services.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/TextSize.h"
#include "game/flow/LevelChanger.h"
#include "game/forging/ForgingScript.h"
#include "game/presentation/PlayerSettings.h"
#include "game/robbery/InputSequenceManager.h"
#include "game/sharpening/SharpeningScript.h"
#include "game/sharpening/SharpeningV2.h"
#include "game/sharpening/TouchAndDrag.h"

namespace {

// Counts the buzzes in the log by the start of the line. The log keeps growing, so a caller clears
// it just before the action it wants to measure.
int Buzzes() {
    int n = 0;
    for (const auto& e : Log::Entries()) n += e.text.rfind("Haptics: vibrate ", 0) == 0;
    return n;
}

// A missing object and an object without a label both give "<no label>", so a renamed object shows
// up as a readable mismatch instead of a crash.
std::string LabelOf(Game& game, const std::string& name) {
    SceneObject* o = game.Find(name);
    TextLabel* l = o ? o->GetComponent<TextLabel>() : nullptr;
    return l ? l->GetText() : std::string("<no label>");
}

void SettleLanguage(Game& game, const char* code) {
    LocalizationService& texts = Services::Localization();
    // The texts may need some frames before they are ready, and a language is selected only after
    // that. The limit of 20 frames lets the check below fail instead of waiting forever.
    for (int i = 0; i < 20 && !texts.initialized(); ++i) game.Frame();
    ASSERT_TRUE(texts.initialized());
    ASSERT_TRUE(texts.Select(code));
    game.Frames(3);
}

// One toggle of the panel. The shown text is the name plus a state, such as "Larger text: Off",
// and defaultOn decides both the state expected at first and the value stored after a tap.
struct ToggleRow {
    const char* label;     // the label object
    const char* english;   // its text before the tap, without the state
    const char* german;
    const char* key;       // the preference
    bool defaultOn;
    std::function<bool()> inEffect;  // what the game does with it now
};

struct SettingsPanel : ::testing::Test {
    // The folder belongs to the test, not to a single game, so a second game started in the same
    // test finds the preferences of the first. It is declared before its owner because members are
    // initialised in that order.
    std::string dir = MakeTemporaryFolder();
    TempFolder owned{dir};

    Game OpenSettings(const char* language = "en") {
        Game game = Game::Headless({.seed = 1, .dataDir = dir});
        // The language the menu's selector applies when the scene starts (0: German, 1: English).
        Services::Preferences().SetInt("SelectedLocaleID", std::string(language) == "de" ? 0 : 1);
        // EXPECT is used because ASSERT leaves by a plain return, which a function that returns a
        // Game can't do.
        EXPECT_EQ(game.Load("MainMenu"), "");
        SettleLanguage(game, language);
        game.Frames(5);
        // The consent question is answered only if it is showing, so the same path works for a
        // first run and for a later one on the same folder.
        if (SceneObject* consent = game.Find("Consent Menu"); consent && consent->activeInHierarchy()) {
            game.TapText(std::string(language) == "de" ? "Erlauben" : "Allow");
            game.Frames(2);
        }
        game.TapText(std::string(language) == "de" ? "Einstellungen" : "Settings");
        game.Frames(2);
        return game;
    }
};

const std::vector<ToggleRow>& Toggles() {
    static const std::vector<ToggleRow> rows = {
        {"Larger Text Label", "Larger text", "Größere Schrift", "LargerText", false, [] { return TextSize::larger(); }},
        {"Reduced Motion Label", "Reduced motion", "Weniger Bewegung", "ReducedMotion", false,
         [] { return PlayerSettings::reducedMotion(); }},
        {"Vibration Label", "Vibration", "Vibration", "VibrationOn", true, [] { return PlayerSettings::vibration(); }},
    };
    return rows;
}

TEST_F(SettingsPanel, EachToggleShowsItsStateTakesEffectAndIsKeptForTheNextRun) {
    for (const ToggleRow& row : Toggles()) {
        SCOPED_TRACE(row.key);
        // For larger text this is "Larger text: Off" and then "Larger text: On"; vibration starts
        // the other way round, with "Vibration: On".
        const std::string before = std::string(row.english) + (row.defaultOn ? ": On" : ": Off");
        const std::string after = std::string(row.english) + (row.defaultOn ? ": Off" : ": On");
        {
            // The inner block ends this game before the next one is made on the same folder, so
            // the second can know the setting only from what was stored.
            Game game = OpenSettings();
            EXPECT_EQ(LabelOf(game, row.label), before);
            EXPECT_EQ(row.inEffect(), row.defaultOn);
            Log::Clear();
            game.TapText(before);
            game.Frames(2);
            EXPECT_EQ(LabelOf(game, row.label), after);
            EXPECT_EQ(row.inEffect(), !row.defaultOn);
            // The fallback of -1 is neither of the two stored values, so a key that was not
            // written can't pass for a switch that is off.
            EXPECT_EQ(Services::Preferences().GetInt(row.key, -1), row.defaultOn ? 0 : 1);
            game.PressKey(Key::Escape);
            game.Frames(2);
            EXPECT_FALSE(game.Find("Settings Menu")->activeInHierarchy()) << "Escape backs out as before";
        }
        // The next run reads it from the file.
        Game game = OpenSettings();
        EXPECT_EQ(LabelOf(game, row.label), after);
        EXPECT_EQ(row.inEffect(), !row.defaultOn);
        game.TapText(after);  // and back, for the next row
        game.Frames(2);
        EXPECT_EQ(row.inEffect(), row.defaultOn);
    }
}

// The panel fits the narrowest screen the layout takes (4:3, 1440 wide), and its controls lie
// inside it without touching one another.
TEST_F(SettingsPanel, ItsControlsFitTheNarrowestScreenWithoutOverlapping) {
    Game game = OpenSettings();
    const Rect panel = RectTransform::Of(*game.Find("Settings Panel"))->ReferenceRect();
    // The limits come to 1400 by 1040 units, which leaves 20 on each side if the panel is centred.
    EXPECT_LE(panel.w, 1440 - 40) << "room for a margin at 4:3";
    EXPECT_LE(panel.h, 1080 - 40);
    SceneObject* panelObject = game.Find("Settings Panel");
    // Climbs from the object's parent towards the root until it meets the panel, so buttons nested
    // at any depth are found, but the panel itself is not taken for one of its controls.
    auto inPanel = [&](SceneObject& o) {
        for (Transform* t = o.transform().parent(); t; t = t->parent())
            if (&t->gameObject() == panelObject) return true;
        return false;
    };
    std::vector<std::pair<std::string, Rect>> controls;
    game.engine().ForEachObject([&](SceneObject& o) {
        if (o.activeInHierarchy() && o.GetComponent<Button>() && inPanel(o))
            controls.emplace_back(o.name, RectTransform::Of(o)->ReferenceRect());
    });
    for (const auto& [name, r] : controls) {
        EXPECT_TRUE(r.x >= panel.x && r.y >= panel.y && r.x + r.w <= panel.x + panel.w && r.y + r.h <= panel.y + panel.h)
            << name << " sticks out of the panel";
        for (const auto& [other, q] : controls) {
            // Two rectangles overlap when they do so in both directions. The comparisons are
            // strict, so controls that share an edge pass: one from 0 to 100 and the next from 100
            // on do not overlap. The names keep a control from being compared with itself.
            const bool overlap = other != name && r.x < q.x + q.w && q.x < r.x + r.w && r.y < q.y + q.h && q.y < r.y + r.h;
            EXPECT_FALSE(overlap) << name << " overlaps " << other;
        }
    }
    // Two, six and two make ten. Without this check a search that found no buttons would pass both
    // tests above.
    EXPECT_GE(controls.size(), 10u) << "two languages, six switches, delete and back";
}

TEST_F(SettingsPanel, TheTogglesSpeakGerman) {
    Game game = OpenSettings("de");
    for (const ToggleRow& row : Toggles())
        EXPECT_EQ(LabelOf(game, row.label), std::string(row.german) + (row.defaultOn ? ": An" : ": Aus"));
}

TEST_F(SettingsPanel, SwitchingVibrationOnBuzzesOnceAndOffIsSilent) {
    Game game = OpenSettings();
    // Cleared once, before both taps, so the counts add up: 0 after switching off and 1 after
    // switching on again.
    Log::Clear();
    game.TapText("Vibration: On");
    game.Frames(2);
    EXPECT_EQ(Buzzes(), 0) << "switched off: nothing";
    game.TapText("Vibration: Off");
    game.Frames(2);
    EXPECT_EQ(Buzzes(), 1) << "switched on: one short buzz to feel it";
}

TEST_F(SettingsPanel, ADamagedKeyKeepsItsDefaultAndIsNamedOnce) {
    {
        // Written before the game starts, because the game reads its preferences from this folder.
        // Leaving the block closes the stream, which makes sure the text is on disk by then.
        std::ofstream f(std::filesystem::path(dir) / "preferences.json");
        // Three kinds of damage: a text, a whole number that is neither 1 nor 0, and a fraction.
        // The last key is in order and must come through unchanged.
        f << R"({"LargerText": "yes", "ReducedMotion": 7, "VibrationOn": 0.5, "MusicOn": 1})";
    }
    Game game = Game::Headless({.seed = 1, .dataDir = dir});
    ASSERT_EQ(game.Load("MainMenu"), "");
    game.Frames(3);
    EXPECT_FALSE(TextSize::larger());
    EXPECT_FALSE(PlayerSettings::reducedMotion());
    EXPECT_TRUE(PlayerSettings::vibration());
    for (const char* key : {"'LargerText' is not 1 or 0; it stays off", "'ReducedMotion' is not 1 or 0; it stays off",
                            "'VibrationOn' is not 1 or 0; it stays on"}) {
        int n = 0;
        // Adds one for each warning that contains the text, so a setting read several times but
        // reported once still gives 1.
        for (const auto& e : Log::Entries()) n += e.level == LogLevel::Warning && e.text.find(key) != std::string::npos;
        EXPECT_EQ(n, 1) << key;
    }
    // A second scene does not repeat it, and the good keys are kept.
    Log::Clear();
    ASSERT_EQ(game.Load("ShopScene"), "");
    game.Frames(3);
    EXPECT_FALSE(LogHas(LogLevel::Warning, "is not 1 or 0"));
    EXPECT_EQ(Services::Preferences().GetInt("MusicOn", -1), 1);
}

// [SECTION] the four events that buzz

// Reference-layout point of a world point.
Vec2 RefPoint(Vec3 world) { return Screen::ScreenToReference(Camera::main()->WorldToScreenPoint(world)); }

// Places the cursor by hand instead of waiting for it to swing into the zone, then strikes. The
// log is cleared between the two, so that only the strike can account for a buzz.
void GreatStrike(Game& game) {
    ASSERT_EQ(game.Load("ForgingScene"), "");
    game.Frame();
    auto* forge = game.FindComponent<ForgingScript>();
    ASSERT_NE(forge, nullptr);
    Transform& cursor = forge->cursorTransform->transform();
    Vec3 p = cursor.position();
    // The middle between the two marks is as far from either edge as possible, so the cursor's
    // movement in the coming frame does not carry it out of the great zone.
    p.x = (forge->greatLeft->transform().position().x + forge->greatRight->transform().position().x) / 2;
    cursor.SetPosition(p);
    Log::Clear();
    game.PressKey(Key::Space);
    game.Frame();
    // Confirms that the strike was rated great; a weaker one would make the buzz check
    // meaningless.
    ASSERT_EQ(forge->greatTiming, 1);
}

// Drags the blade onto the wheel with a real touch and keeps it there until it slips. The shop is
// loaded first because the day opens there.
void GrindstoneSlip(Game& game) {
    ASSERT_EQ(game.Load("ShopScene"), "");
    game.Frame();
    ASSERT_EQ(game.Load("SharpeningV2"), "");
    game.Frame();
    auto* sharp = game.FindComponent<SharpeningV2>();
    ASSERT_NE(sharp, nullptr);
    auto* blade = sharp->itemObj->GetComponent<TouchAndDrag>();
    sharp->StartGame();
    game.TouchDown(0, RefPoint(blade->startPos));
    game.Frame();
    game.TouchMove(0, RefPoint(game.Find("Grindstone")->transform().position() + Vec3{0, 2.1f, 0}));
    game.Frames(2);
    ASSERT_TRUE(sharp->sharpening);
    Log::Clear();
    // Distance divided by speed gives the seconds until the pointer reaches the fail mark: 6 units
    // at 2 units a second would be 3 seconds. The extra 0.2 carries it safely past.
    const float toFail = (sharp->failThreshold->transform().position().x -
                          sharp->pointerStartTransform->transform().position().x) /
                         sharp->pointerSpeed;
    game.Advance(toFail + 0.2);  // held too long: the blade slips off
    // The touch is still down, so the blade was let go by the slip and not by the finger.
    ASSERT_FALSE(blade->dragging);
}

// One gesture of touch 0 from the middle of the screen.
void Gesture(Game& game, InputType t) {
    // Up is a growing y here, so a swipe up runs from 540 to 740, with a move to 640 on the way.
    // For a tap both ends are the same point and the move goes nowhere.
    const Vec2 from{960, 540};
    Vec2 to = from;
    if (t == InputType::SwipeUp) to.y += 200;
    if (t == InputType::SwipeDown) to.y -= 200;
    if (t == InputType::SwipeLeft) to.x -= 200;
    if (t == InputType::SwipeRight) to.x += 200;
    game.TouchDown(0, from);
    game.Frame();
    // The frames between down, move and up let the game see the gesture as it develops, not all at
    // once.
    game.TouchMove(0, (from + to) * 0.5f);
    game.Frame();
    game.TouchUp(0, to);
    game.Frames(2);
}

// The raid, its tutorial closed; the day opens in the shop, with its ledger.
InputSequenceManager* OpenRaid(Game& game) {
    EXPECT_EQ(game.Load("ShopScene"), "");
    game.Frame();
    EXPECT_EQ(game.Load("RobberyScene"), "");
    game.Frame();
    auto* raid = game.FindComponent<InputSequenceManager>();
    EXPECT_NE(raid, nullptr);
    game.Tap({960, 540});
    game.Frames(3);
    return raid;
}

// Uses at, which throws when the sequence is already finished, instead of reading past its end.
InputType Expected(const InputSequenceManager& raid) {
    return raid.actionSequence.at(static_cast<size_t>(raid.currentAction));
}

void WrongGesture(Game& game) {
    auto* raid = OpenRaid(game);
    ASSERT_NE(raid, nullptr);
    Log::Clear();
    // A tap is wrong unless a tap is wanted, and then a swipe up is. The gesture is therefore
    // wrong whatever sequence the seed has produced.
    Gesture(game, Expected(*raid) == InputType::Tap ? InputType::SwipeUp : InputType::Tap);
    ASSERT_TRUE(LogHasLine(LogLevel::Info, "Sequence Failed!"));
}

struct BuzzRow {
    const char* event;
    void (*run)(Game&);
    const char* line;
};

TEST(Haptics, AGreatStrikeASlipAndAWrongGestureBuzzUnlessVibrationIsOff) {
    const BuzzRow rows[] = {
        {"a great strike", GreatStrike, "Haptics: vibrate 40 ms"},
        {"a slip at the grindstone", GrindstoneSlip, "Haptics: vibrate 60 ms"},
        {"a wrong gesture in a raid", WrongGesture, "Haptics: vibrate 200 ms"},
    };
    for (const BuzzRow& row : rows) {
        for (const bool on : {true, false}) {
            SCOPED_TRACE(std::string(row.event) + (on ? ", vibration on" : ", vibration off"));
            Game game = Game::Headless({.seed = 11});
            // Stored before the scene is loaded by the row's function, as a player's own choice
            // would be.
            Services::Preferences().SetInt(PlayerSettings::kVibrationKey, on ? 1 : 0);
            row.run(game);
            // The count and the line are both needed: the line shows that the right buzz came, the
            // count that no other came with it.
            EXPECT_EQ(Buzzes(), on ? 1 : 0);
            EXPECT_EQ(LogHasLine(LogLevel::Info, row.line), on);
        }
    }
}

// Runs once with vibration on and once with it off. It has a class of its own because a sale needs
// the counter set up by the selling tests.
class SaleBuzz : public AtTheCounter, public ::testing::WithParamInterface<bool> {};

TEST_P(SaleBuzz, ASaleBuzzesUnlessVibrationIsOff) {
    const bool on = GetParam();
    PlayerSettings::SetVibration(on);
    Present("Sword", 10, 2500, 50);
    FinishLines();
    ASSERT_TRUE(customer->awaitingOffer);
    Log::Clear();
    // 40 is an offer he accepts at once for this sword, and clearing the log just before it leaves
    // out anything that happened while he was shown the item.
    TypeOffer("40");
    FinishLines();
    ASSERT_EQ(ledger->itemsSold.size(), 1u);
    EXPECT_EQ(Buzzes(), on ? 1 : 0);
    EXPECT_EQ(LogHasLine(LogLevel::Info, "Haptics: vibrate 40 ms"), on);
}

INSTANTIATE_TEST_SUITE_P(VibrationOnAndOff, SaleBuzz, ::testing::Bool());

// [SECTION] reduced motion

// A fresh game with reduced motion on or off.
Game WithMotion(bool reduced) {
    Game game = Game::Headless({.seed = 11});
    PlayerSettings::SetReducedMotion(reduced);
    return game;
}

TEST(ReducedMotion, AnAttackDoesNotFlashAndABeatenGoblinFadesFaster) {
    for (const bool reduced : {false, true}) {
        SCOPED_TRACE(reduced ? "reduced motion" : "full motion");
        Game game = WithMotion(reduced);
        auto* raid = OpenRaid(game);
        ASSERT_NE(raid, nullptr);
        // The tint before the attack is kept for comparison, so the test does not depend on which
        // colour the scene gives it.
        const Color clear = raid->redTintImage->color;
        game.Advance(raid->sequenceDuration + 0.25);  // attacked, a quarter second into the flash
        ASSERT_LT(raid->lives, 3);
        if (reduced) {
            EXPECT_EQ(raid->redTintImage->color, clear) << "no flash";
        } else {
            EXPECT_GT(raid->redTintImage->color.a, 0.15f);
        }
        // Lets the attack run out before the next gestures, which answer whatever the raid asks
        // for at that moment.
        game.Advance(1.5);
        // Makes the right gesture up to five times and stops as soon as the raid reports its end.
        for (int i = 0; i < 5 && !raid->endGame; ++i) Gesture(game, Expected(*raid));
        // A second fades out and in at full motion; with reduced motion both are over in 0.6 s.
        game.Advance(0.7);
        // After 0.7 seconds the 0.6 second version is finished and the goblin's picture is back
        // near full strength. At full motion the picture is still fading out, so it must be
        // clearly fainter.
        if (reduced) {
            EXPECT_GT(raid->enemyImage->color.a, 0.95f);
        } else {
            EXPECT_LT(raid->enemyImage->color.a, 0.7f);
        }
    }
}

TEST(ReducedMotion, SceneFadesAreShorter) {
    for (const bool reduced : {false, true}) {
        SCOPED_TRACE(reduced ? "reduced motion" : "full motion");
        Game game = WithMotion(reduced);
        ASSERT_EQ(game.Load("ShopScene"), "");
        game.Frame();
        auto* changer = game.FindComponent<LevelChanger>();
        ASSERT_NE(changer, nullptr);
        // The argument includes inactive objects, since the overlay may be switched off while no
        // fade is running.
        Image* overlay = changer->gameObject().GetComponentInChildren<Image>(true);
        game.Advance(0.2);
        // The scene's fade-in: half a second at full motion, 0.15 s with reduced motion.
        if (reduced) {
            // An overlay that is switched off and one that is fully clear both count as a finished
            // fade.
            EXPECT_FALSE(overlay->gameObject().activeSelf() && overlay->color.a > 0.01f);
        } else {
            // After 0.2 of 0.5 seconds an even fade still has 0.6 of its strength, well above this
            // bound.
            EXPECT_GT(overlay->color.a, 0.3f);
        }
        changer->FadeToLevel("NewspaperScene");
        game.Advance(0.25);
        // A quarter of a second is enough for the short fade and too little for the long one. Only
        // the engine is asked here, because with the scene changed the changer and its overlay are
        // gone.
        EXPECT_EQ(game.engine().sceneName() == "NewspaperScene", reduced);
    }
}

TEST(ReducedMotion, TheWheelGameDoesNotShakeButStillBuzzes) {
    for (const bool reduced : {false, true}) {
        SCOPED_TRACE(reduced ? "reduced motion" : "full motion");
        Game game = WithMotion(reduced);
        ASSERT_EQ(game.Load("WheelSharpening"), "");
        game.Frame();
        auto* wheel = game.FindComponent<SharpeningScript>();
        ASSERT_NE(wheel, nullptr);
        Animator* shake = wheel->gameObject().GetComponent<Animator>();
        ASSERT_NE(shake, nullptr);
        Log::Clear();
        Transform& cursor = wheel->cursorTransform->transform();
        // Held past the zone for a few frames (the wheel spinning, as a typed sequence keeps it).
        for (int frame = 0; frame < 4; ++frame) {
            Vec3 p = cursor.position();
            // Half a unit above the top of the zone is clearly outside it. The position is set
            // again in each of the four frames, since the wheel game moves the cursor itself.
            p.y = wheel->zoneBoundTop->transform().position().y + 0.5f;
            wheel->spinning = true;
            cursor.SetPosition(p);
            game.Frame();
            // The shake is checked in the first frame, when the cursor has just left the zone;
            // later frames are there for the buzz count.
            if (frame == 0) {
                EXPECT_EQ(shake->currentState() == "Shake", !reduced);
            }
        }
        // Four frames outside the zone give one buzz, with or without reduced motion: the buzz
        // marks the moment of leaving, and the motion setting has no say in it.
        EXPECT_EQ(Buzzes(), 1) << "still past the zone: no second buzz";
    }
}

}  // namespace
