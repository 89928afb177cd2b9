/*
 * Runs a timed grinding game from its start window to its results. OnFirstFrame finds the meter,
 * pointer and blade by tag, and StartGame sets gameActive, without which OnFrame does nothing.
 * While sharpening is on, SharpenItem adds points and pushes the pointer along x;
 * ReleaseSharpening then turns the pointer's place between the marks into a bonus and puts it
 * back. EndGame takes effect once, when the countdown drops below zero or when it is called
 * directly, and outside practice it passes the score to InventorySystem.
 */
#include "game/sharpening/SharpeningV2.h"

#include <cmath>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/TextLabel.h"
#include "game/flow/LevelChanger.h"
#include "game/inventory/InventorySystem.h"
#include "game/practice/PracticeRun.h"
#include "game/presentation/AudioManager.h"
#include "game/presentation/LocalText.h"
#include "game/presentation/PlayerSettings.h"
#include "game/sharpening/TouchAndDrag.h"

// The references that OnFirstFrame looks up by tag are not bound, since the scene has no need to
// set them.
void SharpeningV2::Bind(ClassBinder<SharpeningV2> b) {
    b.Field("scoreText", &SharpeningV2::scoreText);
    b.Field("timeText", &SharpeningV2::timeText);
    b.Field("shopScene", &SharpeningV2::shopScene);
    b.Field("startWindow", &SharpeningV2::startWindow);
    b.Field("resultsWindow", &SharpeningV2::resultsWindow);
    b.Field("itemStartPos", &SharpeningV2::itemStartPos);
    b.Field("swordDefault", &SharpeningV2::swordDefault);
    b.Field("pointerSpeed", &SharpeningV2::pointerSpeed);
    b.Field("pointsRate", &SharpeningV2::pointsRate);
    b.Field("goodReleaseBonus", &SharpeningV2::goodReleaseBonus);
    b.Field("greatReleaseBonus", &SharpeningV2::greatReleaseBonus);
    b.Field("slipVibrationMs", &SharpeningV2::slipVibrationMs);
    b.Field("gameLength", &SharpeningV2::gameLength);
    b.State("score", &SharpeningV2::score);
    b.State("time", &SharpeningV2::time);
    b.State("sharpening", &SharpeningV2::sharpening);
    b.State("goodReleases", &SharpeningV2::goodReleases);
    b.State("greatReleases", &SharpeningV2::greatReleases);
    b.State("gameActive", &SharpeningV2::gameActive);
    b.State("gameEnded", &SharpeningV2::gameEnded);
    b.Method("StartGame", &SharpeningV2::StartGame);
    b.Method("EndGame", &SharpeningV2::EndGame);
    b.Method("LeaveScene", &SharpeningV2::LeaveScene);
    b.Method("ReleaseSharpening", &SharpeningV2::ReleaseSharpening);
    b.Method("SetSharpening", &SharpeningV2::SetSharpening);
}

void SharpeningV2::OnFirstFrame() {
    Engine& engine = Engine::Current();
    meterObj = engine.FindWithTag("meter");
    // With fewer than four children the marks stay unset: grinding still earns points, but
    // ReleaseSharpening returns at once and ResetPointer leaves the pointer where it is.
    if (!meterObj || meterObj->transform().childCount() < 4) {
        Log::Error(
            "SharpeningV2: the scene needs an object tagged \"meter\" with four marks (rest, good, great, fail)");
    } else {
        Transform& meter = meterObj->transform();
        pointerStartTransform = &meter.GetChild(0)->gameObject();
        goodThreshold = &meter.GetChild(1)->gameObject();
        greatThreshold = &meter.GetChild(2)->gameObject();
        failThreshold = &meter.GetChild(3)->gameObject();
    }
    pointerTransform = engine.FindWithTag("pointer");
    itemObj = engine.FindWithTag("item");
    if (!pointerTransform) Log::Error("SharpeningV2: the scene needs an object tagged \"pointer\"");
    if (!itemObj) Log::Error("SharpeningV2: the scene needs an object tagged \"item\"");

    goodReleases = 0;
    greatReleases = 0;
    gameActive = false;
    gameEnded = false;
    score = 0;
    time = gameLength;
    ChangeScoreText();
    if (timeText)
        timeText->SetText(LocalText("grind.time", {std::to_string(static_cast<long long>(std::trunc(time)))}));
    ShowCanvas(startWindow, true);
    SetWeapon();
}

void SharpeningV2::OnFrame() {
    if (!gameActive) return;
    CountDown();
    SharpenItem();
}

void SharpeningV2::StartGame() {
    // One game per visit: after the end the craft is already finished.
    if (gameActive || gameEnded) return;
    gameActive = true;
    ShowCanvas(startWindow, false);
    // EndGame stops this sound by the same name, so the two strings must stay equal.
    if (AudioManager::instance) AudioManager::instance->PlaySFX("Stone", true);
}

void SharpeningV2::SharpenItem() {
    if (!sharpening || !pointerTransform) return;
    const float dt = Time::deltaTime();
    // Both rates are per second and scaled by dt. With the default rates and a dt of 0.02, a frame
    // adds 0.6 points and moves the pointer 0.024 units.
    score += pointsRate * dt;
    ChangeScoreText();
    Transform& pointer = pointerTransform->transform();
    Vec3 p = pointer.position();
    p.x += pointerSpeed * dt;
    pointer.SetPosition(p);
    // Slipping takes away none of the points earned so far; it costs the bonus, because
    // ReleaseSharpening pays nothing past the fail mark.
    if (failThreshold && p.x > X(failThreshold))
        if (TouchAndDrag* blade = Blade()) {
            blade->ResetPosition();
            PlayerSettings::Vibrate(slipVibrationMs);  // the blade slipped off the stone
        }
}

// Tests the marks from the farthest to the nearest, so one release earns at most one bonus. With
// marks at 1, 2 and 3, x = 2.5 earns the great bonus, x = 2 only the good one because the tests
// are strict, and x = 3.1 or x = 0.5 earns nothing.
void SharpeningV2::ReleaseSharpening() {
    if (!pointerTransform || !goodThreshold || !greatThreshold || !failThreshold) return;
    const float x = PointerX();
    if (x > X(failThreshold)) {
        ResetPointer();
        return;
    }
    if (x > X(greatThreshold)) {
        score += greatReleaseBonus;
        ++greatReleases;
    } else if (x > X(goodThreshold)) {
        score += goodReleaseBonus;
        ++goodReleases;
    }
    ResetPointer();
    ChangeScoreText();
}

void SharpeningV2::ChangeScoreText() {
    if (scoreText)
        scoreText->SetText(LocalText("grind.score", {std::to_string(static_cast<long long>(std::trunc(score)))}));
}

void SharpeningV2::CountDown() {
    // The label cuts toward zero, so 14.9 shows as 14 and a last value of -0.01 shows as 0. A time
    // of exactly zero does not end the game yet.
    time -= Time::deltaTime();
    if (timeText)
        timeText->SetText(LocalText("grind.time", {std::to_string(static_cast<long long>(std::trunc(time)))}));
    if (time < 0) EndGame();
}

void SharpeningV2::EndGame() {
    // A second call must stop here, or the score would be added and the craft finished twice.
    if (gameEnded) return;
    gameEnded = true;
    gameActive = false;
    if (AudioManager::instance) AudioManager::instance->StopSFX("Stone");

    // The fraction is dropped, not rounded: 449.8 becomes 449. The window, the log and the
    // inventory share this one number.
    const auto whole = static_cast<int32_t>(std::trunc(score));
    if (resultsWindow) {
        if (TextLabel* label = resultsWindow->GetComponentInChildren<TextLabel>(true))
            label->SetText(LocalText(
                "grind.results", {std::to_string(whole), std::to_string(goodReleases), std::to_string(greatReleases)}));
    }
    ShowCanvas(resultsWindow, true);
    Log::Info("SharpeningScore " + std::to_string(whole) + " (good " + std::to_string(goodReleases) + ", great " +
              std::to_string(greatReleases) + ")");

    if (PracticeRun::Here()) return;  // practice keeps its score to itself
    if (!InventorySystem::instance) {
        Log::Error("SharpeningV2: no inventory store to finish the craft in");
        return;
    }
    InventorySystem::instance->AddScore(whole);
    InventorySystem::instance->FinishCrafting();
}

// Puts the current item's own model under itemStartPos and hides the stand-by blade. With no
// store, no current item, no model name, no start position or a failed load, the stand-by blade is
// shown instead.
void SharpeningV2::SetWeapon() {
    std::shared_ptr<const ItemData> kind;
    if (InventorySystem::instance) kind = InventorySystem::instance->GetCurrentItem();
    Engine& engine = Engine::Current();
    if (kind && !kind->model.empty() && itemStartPos) {
        std::string why;
        if (SceneObject* copy = engine.InstantiatePrefab(kind->model, &itemStartPos->transform(), &why)) {
            // Drops any offset stored in the prefab, so the model sits exactly at itemStartPos.
            copy->transform().localPosition = Vec3{};
            if (swordDefault) swordDefault->SetActive(false);
            return;
        }
        Log::Warning("SharpeningV2: blade model '" + kind->model + "' of '" + kind->ID + "': " + why +
                     "; the stand-by blade is shown");
    }
    if (swordDefault) swordDefault->SetActive(true);
}

void SharpeningV2::LeaveScene() {
    const std::string to = PracticeRun::ExitTo(shopScene);
    LevelChanger::FadeOrLoad(to);
}

// An unset reference reads as 0, which is also a valid position, so callers test the marks before
// comparing with them.
float SharpeningV2::X(const Ref<SceneObject>& o) { return o ? o->transform().position().x : 0.0f; }

float SharpeningV2::PointerX() const { return X(pointerTransform); }

void SharpeningV2::ResetPointer() {
    if (!pointerTransform || !pointerStartTransform) return;
    pointerTransform->transform().SetPosition(pointerStartTransform->transform().position());
}

// Hides a window by switching off its canvas while the object stays active; a window without a
// canvas is switched as a whole object. The object is activated first because an enabled canvas on
// an inactive object would still not show.
void SharpeningV2::ShowCanvas(const Ref<SceneObject>& window, bool on) {
    if (!window) return;
    if (!window->activeSelf()) window->SetActive(true);
    if (Canvas* canvas = window->GetComponent<Canvas>()) canvas->SetEnabled(on);
    else window->SetActive(on);
}

TouchAndDrag* SharpeningV2::Blade() const { return itemObj ? itemObj->GetComponent<TouchAndDrag>() : nullptr; }
