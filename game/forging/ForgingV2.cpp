// [SECTION] set-up       creation, first frame, OnBeginGame
// [SECTION] play         the pointer's shuttle, taps, strikes
// [SECTION] results
// [SECTION] binding
#include "game/forging/ForgingV2.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/UiSystem.h"
#include "game/FirstDaySteps.h"
#include "game/inventory/InventorySystem.h"
#include "game/practice/PracticeRun.h"
#include "game/presentation/AudioManager.h"
#include "game/presentation/LocalText.h"
#include "game/presentation/PlayerSettings.h"

bool ForgingV2::inGreen = false;
bool ForgingV2::inYellow = false;
bool ForgingV2::inOrange = false;
int ForgingV2::perfect = 0;
int ForgingV2::great = 0;
int ForgingV2::good = 0;

namespace {
void SetLabel(const Ref<TextLabel>& label, const std::string& text) {
    if (label) label->SetText(text);
}
}  // namespace

// [SECTION] set-up

void ForgingV2::OnCreate() {
    pointerTransform = Engine::Current().FindWithTag("pointer");
    if (!pointerTransform) Log::Error("ForgingV2: the scene needs an object tagged \"pointer\"");
    inGreen = inYellow = inOrange = false;
    perfect = great = good = 0;
    if (AudioManager* audio = AudioManager::instance.get()) audio->ChangeMusic("forge", false);
}

void ForgingV2::OnFirstFrame() {
    gameStart = false;
    score = 0;
    strikes = 0;
    pointerSpeed = 5;
    direction = 1;
    maxStrikes = 5;
    SetLabel(strikesText, LocalText("zone.strikes", {"0", std::to_string(maxStrikes)}));
    SetLabel(scoreText, LocalText("zone.score", {"0"}));
}

void ForgingV2::OnBeginGame() {
    // One game per visit: the score has gone to the craft once the fifth strike landed.
    if (strikes >= maxStrikes) return;
    gameStart = true;
}

// [SECTION] play

void ForgingV2::OnFrame() {
    if (!gameStart) return;
    MovePointer();
    if (StrikeTapped()) Strike();
}

void ForgingV2::MovePointer() {
    if (!pointerTransform) return;
    const Ref<SceneObject>& target = direction > 0 ? rightEnd : leftEnd;
    Transform& pointer = pointerTransform->transform();
    Vec3 p = pointer.position();
    p.x += static_cast<float>(direction) * pointerSpeed * Time::deltaTime();
    if (!target) {
        pointer.SetPosition(p);
        return;
    }
    const Vec3 t = target->transform().position();
    // Turning only within 0.1 of the end would let a slow frame carry the pointer past it and
    // away for good: reaching or passing the end turns it, standing on the end marker.
    const bool passed = direction > 0 ? p.x >= t.x : p.x <= t.x;
    if (passed) p.x = t.x;
    pointer.SetPosition(p);
    if (passed) direction = -direction;
}

bool ForgingV2::StrikeTapped() {
    // Paused, the tap is the pause menu's; on a control (the pause button) it is the control's.
    if (Time::timeScale() <= 0) return false;
    const InputState& in = Input::State();
    // The keyboard strikes with Space or Enter (a key the UI's focus used never reaches here).
    if (in.GetKeyDown(Key::Space) || in.GetKeyDown(Key::Return)) return true;
    if (in.touchCount() == 0) return false;
    const Touch& first = in.GetTouch(0);
    return first.phase == TouchPhase::Began && !UiSystem::IsScreenPointOverUi(first.position);
}

void ForgingV2::Strike() {
    ++strikes;
    SetLabel(strikesText, LocalText("zone.strikes", {std::to_string(strikes), std::to_string(maxStrikes)}));
    if (hammerAnimator) hammerAnimator->Play("HammerSwing");
    if (AudioManager* audio = AudioManager::instance.get()) audio->PlaySFX("Anvil", true);

    if (inGreen) {
        score += 300;
        ++perfect;
        PlayerSettings::Vibrate(bestVibrationMs);
        FirstDaySteps::Tell(FirstDayStep::StrikeOnGreen);
    } else if (inYellow) {
        score += 200;
        ++great;
    } else if (inOrange) {
        score += 100;
        ++good;
    }
    SetLabel(scoreText, LocalText("zone.score", {std::to_string(score)}));

    if (strikes == maxStrikes) {
        gameStart = false;
        ShowResults();
        if (PracticeRun::Here()) return;  // practice keeps its score to itself
        if (InventorySystem* store = InventorySystem::instance.get()) store->AddScore(score);
        else Log::Error("no inventory store: the forging score was not added to the item");
    }
}

// [SECTION] results

void ForgingV2::ShowResults() {
    SetLabel(resultsText, LocalText("zone.perfect", {std::to_string(perfect)}) + "\n" +
                              LocalText("zone.great", {std::to_string(great)}) + "\n" +
                              LocalText("zone.good", {std::to_string(good)}));
    SetLabel(finalScoreText, LocalText("zone.score", {std::to_string(score)}));
    if (resultsCanvas) resultsCanvas->SetEnabled(true);
    Log::Info("ZoneForgingScore " + std::to_string(score) + " (perfect " + std::to_string(perfect) + ", great " +
              std::to_string(great) + ", good " + std::to_string(good) + ")");
}

// [SECTION] binding

void ForgingV2::Bind(ClassBinder<ForgingV2> b) {
    b.Field("scoreText", &ForgingV2::scoreText);
    b.Field("bestVibrationMs", &ForgingV2::bestVibrationMs);
    b.Field("strikesText", &ForgingV2::strikesText);
    b.Field("resultsText", &ForgingV2::resultsText);
    b.Field("finalScoreText", &ForgingV2::finalScoreText);
    b.Field("resultsCanvas", &ForgingV2::resultsCanvas);
    b.Field("leftEnd", &ForgingV2::leftEnd);
    b.Field("rightEnd", &ForgingV2::rightEnd);
    b.Field("hammerAnimator", &ForgingV2::hammerAnimator);
    b.State("pointerTransform", &ForgingV2::pointerTransform);
    b.State("pointerSpeed", &ForgingV2::pointerSpeed);
    b.State("direction", &ForgingV2::direction);
    b.State("gameStart", &ForgingV2::gameStart);
    b.State("score", &ForgingV2::score);
    b.State("strikes", &ForgingV2::strikes);
    b.State("maxStrikes", &ForgingV2::maxStrikes);
    b.ClassWide("inGreen", &ForgingV2::inGreen);
    b.ClassWide("inYellow", &ForgingV2::inYellow);
    b.ClassWide("inOrange", &ForgingV2::inOrange);
    b.ClassWide("perfect", &ForgingV2::perfect);
    b.ClassWide("great", &ForgingV2::great);
    b.ClassWide("good", &ForgingV2::good);
    b.Method("OnBeginGame", &ForgingV2::OnBeginGame);
}
