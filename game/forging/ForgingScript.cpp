// [SECTION] set-up       first frame, StartGame
// [SECTION] play         sweep, strikes, grades, SlowMo, Cooldown
// [SECTION] results      finish banner, results panel, score event, leaving the scene
// [SECTION] binding
#include "game/forging/ForgingScript.h"

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/services/Services.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/UiSystem.h"
#include "game/FirstDaySteps.h"
#include "game/forging/ForgeExit.h"
#include "game/inventory/InventorySystem.h"
#include "game/practice/PracticeRun.h"
#include "game/presentation/AudioManager.h"
#include "game/presentation/PlayerSettings.h"

namespace {
// Without an audio player the forging game plays silently.
void ChangeMusic(const char* track) {
    if (AudioManager* audio = AudioManager::instance.get()) audio->ChangeMusic(track, false);
}

void PlaySound(const char* sound) {
    if (AudioManager* audio = AudioManager::instance.get()) audio->PlaySFX(sound, true);
}
}  // namespace

int ForgingScript::greatTiming = 0;
int ForgingScript::goodTiming = 0;
int ForgingScript::badTiming = 0;
int ForgingScript::score = 0;

// [SECTION] set-up

void ForgingScript::OnFirstFrame() {
    totalhits = 5;
    if (FinishCanvas) FinishCanvas->SetEnabled(false);
    activeScene = true;
    if (ResultsCanvas) ResultsCanvas->SetEnabled(false);
    clicks = 0;
    speedLevel = 0;
    gameStart = false;
    currentSpeed = 0;
    direction = 1;
    greatTiming = goodTiming = badTiming = 0;
    // Must follow the reset of speedLevel, which StartGame reads to choose the opening speed.
    StartGame();
    if (InventorySystem* store = InventorySystem::instance.get())
        if (const auto& item = store->GetCurrentItem()) weapon = item->ID;
    Log::Info(weapon);
    onCooldown = false;
    if (nextScene) {
        Ref<ForgingScript> self(this);
        // The listener holds a Ref and tests it, so a press that comes after this component is
        // gone does not reach EndGame.
        nextScene->AddListener([self] {
            if (self) self->EndGame();
        });
    }
    finishtimer = 2;
    score = 0;
    ChangeMusic("forge");
    // Started directly (tests, a developer's --scene) the texts may not be loaded yet.
    if (!Services::Localization().initialized()) Services::Localization().Initialize();
}

void ForgingScript::StartGame() {
    gameStart = true;
    // The first entry is the fallback for a level outside the list. An empty list gives 0, and the
    // cursor then stands still.
    currentSpeed = cursorMovementSpeed.empty() ? 0.0f : cursorMovementSpeed.front();
    if (speedLevel >= 0 && speedLevel < static_cast<int>(cursorMovementSpeed.size()))
        currentSpeed = cursorMovementSpeed[static_cast<size_t>(speedLevel)];
}

void ForgingScript::SetHitsText() { SetLabel(hitsText, std::to_string(clicks) + "/" + std::to_string(totalhits)); }

void ForgingScript::SetScoreText() { SetLabel(scoreText, std::to_string(score)); }

// [SECTION] play

void ForgingScript::OnFrame() {
    if (Application::developerMode() && Input::GetKeyDown(Key::P)) {
        greatTiming = 10;
        goodTiming = 0;
        badTiming = 0;
        StartRoutine(ShowFinishButton());
    }
    if (!activeScene || !cursorTransform) return;

    Transform& cursor = cursorTransform->transform();
    Vec3 p = cursor.position();
    // Taken before this frame's move, so a strike is graded where the cursor last stood and not
    // where it is about to go. At 6 units a second and 60 frames a second the two are 0.1 apart.
    const float x = p.x;
    p.x += currentSpeed * direction * Time::deltaTime();
    cursor.SetPosition(p);
    // The test on direction keeps the cursor from sticking. With the end at 4, a cursor at 4.3
    // turns left; if the next, shorter frame brings it only to 4.2 it is still past the end, but
    // it is already heading back and does not turn again.
    if (EndRight && p.x > EndRight->transform().position().x && direction > 0) direction = -direction;
    if (EndLeft && p.x < EndLeft->transform().position().x && direction < 0) direction = -direction;

    // The cursor has already moved by this point, so it keeps sweeping during the cooldown; only
    // the strike is held back.
    if (onCooldown || !gameStart || !StrikePressed()) return;
    Strike(x);
}

bool ForgingScript::StrikePressed() {
    // Paused: the press belongs to the pause menu.
    if (Time::timeScale() <= 0) return false;
    const InputState& in = Input::State();
    if (!in.anyKeyDown()) return false;
    // Walks the key codes strictly between None and Count, so a key added between those two counts
    // as a strike without a change here.
    for (int k = static_cast<int>(Key::None) + 1; k < static_cast<int>(Key::Count); ++k) {
        const Key key = static_cast<Key>(k);
        if (key != Key::Escape && in.GetKeyDown(key)) return true;
    }
    // A press on a control (the pause button, the results button) is the control's.
    for (int b = 0; b < 3; ++b)
        if (in.GetMouseButtonDown(b) && !UiSystem::IsScreenPointOverUi(in.mousePosition())) return true;
    for (const Touch& t : in.touches())
        if (t.phase == TouchPhase::Began && !UiSystem::IsScreenPointOverUi(t.position)) return true;
    return false;
}

ForgingScript::Grade ForgingScript::GradeAt(float x) const {
    auto within = [x](const Ref<SceneObject>& l, const Ref<SceneObject>& r) {
        return l && r && l->transform().position().x <= x && x <= r->transform().position().x;
    };
    // The first zone that holds x wins, so the better grade is asked first and the zones may lie
    // inside each other. With great from -1 to 1 and good from -2 to 2, x = 1 is Great because the
    // ends count, and x = 1.5 is Good. A zone with a missing marker holds nothing, and the next
    // one is tried.
    if (within(greatLeft, greatRight)) return Grade::Great;
    if (within(goodLeft, goodRight)) return Grade::Good;
    if (within(badLeft, badRight)) return Grade::Bad;
    return Grade::Miss;
}

void ForgingScript::Strike(float x) {
    // Closes the gate that OnFrame tests; Cooldown opens it again.
    onCooldown = true;
    // Started before the grade is known. SlowMo reads speedLevel only after its wait, so it picks
    // up the level set in the switch below.
    StartRoutine(SlowMo());
    StartRoutine(Cooldown());
    if (hammerAnimator) hammerAnimator->Play("HammerSwing");
    ++clicks;
    SetHitsText();

    // The size is cast before the subtraction because it is unsigned: an empty list gives -1 here,
    // and a great strike then leaves the level alone.
    const int last = static_cast<int>(cursorMovementSpeed.size()) - 1;
    switch (GradeAt(x)) {
        case Grade::Great:
            ++greatTiming;
            score += 20;
            FirstDaySteps::Tell(FirstDayStep::StrikeOnGreen);
            SetLabel(timingText, Text("greatstrike"));
            Log::Info("GREAT TIMING!!");
            PlayerSettings::Vibrate(greatVibrationMs);
            // Great strikes climb one level and stop at the last entry. With speeds 6, 8 and 10,
            // two greats reach 10 and a third stays there; a good or bad strike then drops to 8,
            // and a miss goes straight back to 6.
            if (speedLevel < last) ++speedLevel;
            break;
        case Grade::Good:
            ++goodTiming;
            score += 10;
            SetLabel(timingText, Text("goodstrike"));
            Log::Info("GOOD TIMING!");
            if (speedLevel > 0) --speedLevel;
            break;
        case Grade::Bad:
            ++badTiming;
            score += 5;
            SetLabel(timingText, Text("badstrike"));
            Log::Info("BAD TIMING");
            if (speedLevel > 0) --speedLevel;
            break;
        case Grade::Miss:
            SetLabel(timingText, Text("misses"));
            Log::Info("FAIL");
            speedLevel = 0;
            break;
    }
    SetScoreText();

    // Equality makes this run once, on the last strike. The banner routine is started before the
    // practice test, so practice still gets its results.
    if (clicks == totalhits) {
        StartRoutine(ShowFinishButton());
        if (PracticeRun::Here()) return;  // practice keeps its score to itself
        // The item receives the multiplied score while the panel keeps the plain one: strikes of
        // 20, 20, 10, 5 and a miss make 55 on the panel and add 825 to the item.
        if (InventorySystem* store = InventorySystem::instance.get()) store->AddScore(score * 15);
        else Log::Error("no inventory store: the forging score was not added to the item");
    }
}

Routine ForgingScript::SlowMo() {
    Log::Info("SlowMo");
    // A speed of 6 drops to 1.2 for the length of the wait. The default cooldown of 0.5 outlasts
    // the 0.3 here; with a cooldown below 0.3 a second strike could slow the cursor again, to
    // 0.24.
    currentSpeed *= 0.2f;
    co_await Seconds{0.3f};
    // The speed is looked up afresh and not divided back, so the new level takes effect here,
    // after the slow motion.
    if (speedLevel >= 0 && speedLevel < static_cast<int>(cursorMovementSpeed.size()))
        currentSpeed = cursorMovementSpeed[static_cast<size_t>(speedLevel)];
}

Routine ForgingScript::Cooldown() {
    co_await Seconds{cooldown};
    onCooldown = false;
}

// [SECTION] results

Routine ForgingScript::ShowFinishButton() {
    // Stops OnFrame before it moves the cursor or looks for strikes, so the count cannot pass
    // totalhits while the banner is up.
    activeScene = false;
    PlaySound("Victory");
    if (FinishCanvas) FinishCanvas->SetEnabled(true);
    co_await Seconds{finishtimer};
    if (FinishCanvas) FinishCanvas->SetEnabled(false);
    ShowForgingResults();
}

void ForgingScript::ShowForgingResults() {
    const std::string heading = Text("forging");
    const std::string label = Text("score");
    // The 100 is fixed text that matches five strikes at 20 points; a change to totalhits or to
    // the points of a great strike has to change it too.
    SetLabel(resultText, heading + "\n\n\n" + label + " " + std::to_string(score) + " /100");
    if (ResultsCanvas) ResultsCanvas->SetEnabled(true);
    AnalyticsForging();
}

void ForgingScript::AnalyticsForging() {
    AnalyticsEvent event;
    event.name = "ForgingScore";
    // Misses have no entry of their own: in a full game they are the strikes left over, so 2
    // great, 1 good and 1 bad out of five mean 1 miss. The score sent is the plain one, before the
    // times 15.
    event.parameters = {{"score", score}, {"great", greatTiming}, {"good", goodTiming}, {"bad", badTiming}};
    // Recorded whatever the player's consent; the service decides whether it leaves the device.
    Services::Analytics().CustomEvent(event.name, event.parameters);
    Log::Info("ForgingScoreResults" + event.Text());
    for (const auto& [key, value] : event.parameters) Log::Info("Key: " + key + ", Value: " + std::to_string(value));
    Log::Info("ForgingScoreResults recorded");
}

void ForgingScript::EndGame() {
    Log::Info("button clicked for end game");
    gameStart = false;
    currentSpeed = 0;
    // Uses the kind read at set-up, so a sword goes on to sharpeninglevel, while a shield is
    // finished and returns to the shop scene.
    ForgeExit::Leave(weapon, sharpeninglevel, "TestScene");
}

std::string ForgingScript::Text(const std::string& key) const { return Services::Localization().Get(key); }

void ForgingScript::SetLabel(const Ref<TextLabel>& label, const std::string& text) {
    // Labels left unset are skipped, so the game also runs in a scene that lacks some of them.
    if (label) label->SetText(text);
}

// [SECTION] binding

void ForgingScript::Bind(ClassBinder<ForgingScript> b) {
    b.Field("cursorMovementSpeed", &ForgingScript::cursorMovementSpeed);
    b.Field("timingText", &ForgingScript::timingText);
    b.Field("scoreText", &ForgingScript::scoreText);
    b.Field("hitsText", &ForgingScript::hitsText);
    b.Field("cursorTransform", &ForgingScript::cursorTransform);
    b.Field("hammerAnimator", &ForgingScript::hammerAnimator);
    b.Field("greatLeft", &ForgingScript::greatLeft);
    b.Field("greatRight", &ForgingScript::greatRight);
    b.Field("greatVibrationMs", &ForgingScript::greatVibrationMs);
    b.Field("goodLeft", &ForgingScript::goodLeft);
    b.Field("goodRight", &ForgingScript::goodRight);
    b.Field("badLeft", &ForgingScript::badLeft);
    b.Field("badRight", &ForgingScript::badRight);
    b.Field("EndLeft", &ForgingScript::EndLeft);
    b.Field("EndRight", &ForgingScript::EndRight);
    b.Field("ResultsCanvas", &ForgingScript::ResultsCanvas);
    b.Field("FinishCanvas", &ForgingScript::FinishCanvas);
    b.Field("resultText", &ForgingScript::resultText);
    b.Field("nextScene", &ForgingScript::nextScene);
    b.Field("cooldown", &ForgingScript::cooldown);
    // OnFirstFrame writes these itself, apart from sharpeninglevel, and weapon when no item is
    // current. A different totalhits or finishtimer put in before the first frame is therefore
    // replaced by 5 or 2.
    b.State("clicks", &ForgingScript::clicks);
    b.State("totalhits", &ForgingScript::totalhits);
    b.State("finishtimer", &ForgingScript::finishtimer);
    b.State("gameStart", &ForgingScript::gameStart);
    b.State("activeScene", &ForgingScript::activeScene);
    b.State("currentSpeed", &ForgingScript::currentSpeed);
    b.State("direction", &ForgingScript::direction);
    b.State("speedLevel", &ForgingScript::speedLevel);
    b.State("onCooldown", &ForgingScript::onCooldown);
    b.State("weapon", &ForgingScript::weapon);
    b.State("sharpeninglevel", &ForgingScript::sharpeninglevel);
    b.ClassWide("greatTiming", &ForgingScript::greatTiming);
    b.ClassWide("goodTiming", &ForgingScript::goodTiming);
    b.ClassWide("badTiming", &ForgingScript::badTiming);
    b.ClassWide("score", &ForgingScript::score);
    // The routines are not bound by name; the code here starts them through StartRoutine.
    b.Method("StartGame", &ForgingScript::StartGame);
    b.Method("SetHitsText", &ForgingScript::SetHitsText);
    b.Method("SetScoreText", &ForgingScript::SetScoreText);
    b.Method("ShowForgingResults", &ForgingScript::ShowForgingResults);
    b.Method("AnalyticsForging", &ForgingScript::AnalyticsForging);
    b.Method("EndGame", &ForgingScript::EndGame);
}
