/*
 * Shows an overlay object on the first frame, then polls mouse, touch and keyboard until a press
 * takes it down. Nothing records that it is gone, so a later press runs HideTutorial again.
 */
#include "game/robbery/TutorialPopup.h"

#include "engine/core/Input.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/ui/UiSystem.h"

void TutorialPopup::OnFirstFrame() { ShowTutorial(); }

void TutorialPopup::OnFrame() {
    // Paused, the press is the pause menu's; on a control, the control's.
    if (Time::timeScale() <= 0) return;
    const InputState& in = Input::State();
    bool pressed = in.GetMouseButtonDown(0) && !UiSystem::IsScreenPointOverUi(in.mousePosition());
    // Touch is tested with the finger's own position, and only in the frame it lands, so a finger
    // that stays down counts once.
    if (in.touchCount() > 0 && in.GetTouch(0).phase == TouchPhase::Began &&
        !UiSystem::IsScreenPointOverUi(in.GetTouch(0).position))
        pressed = true;
    // The keyboard's tap.
    if (in.GetKeyDown(Key::Space) || in.GetKeyDown(Key::Return)) pressed = true;
    if (pressed) HideTutorial();
}

void TutorialPopup::ShowTutorial() {
    if (tutorialScreen) tutorialScreen->SetActive(true);
}

void TutorialPopup::HideTutorial() {
    if (tutorialScreen) tutorialScreen->SetActive(false);
}

void TutorialPopup::Bind(ClassBinder<TutorialPopup> b) {
    b.Field("tutorialScreen", &TutorialPopup::tutorialScreen);
    b.Method("ShowTutorial", &TutorialPopup::ShowTutorial);
    b.Method("HideTutorial", &TutorialPopup::HideTutorial);
}
