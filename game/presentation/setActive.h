#pragma once
// Shows One until `time` seconds of game time have passed, then hides it and shows Two.
#include "engine/core/ClassBinder.h"
#include "engine/core/Component.h"

class SceneObject;

class setActive : public Component {
public:
    Ref<SceneObject> One;  // shown until the timer ends
    Ref<SceneObject> Two;  // shown from then on
    float time = 60;       // seconds left

    void OnFrame() override;

    static void Bind(ClassBinder<setActive> b);

private:
    void timerEnded();
};
