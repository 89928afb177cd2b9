#pragma once
// The raid's tutorial overlay: shown when the raid starts, hidden by the first press that is not
// on a control (a press on the pause button belongs to the pause menu).
#include "engine/core/ClassBinder.h"
#include "engine/core/Component.h"

class SceneObject;

class TutorialPopup : public Component {
public:
    Ref<SceneObject> tutorialScreen;

    void OnFirstFrame() override;
    void OnFrame() override;

    void ShowTutorial();
    void HideTutorial();

    static void Bind(ClassBinder<TutorialPopup> b);
};
