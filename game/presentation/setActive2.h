#pragma once
// Counts game time up to totalTime while a bar fills, then hides One and shows Two. A
// totalTime of 0 (or less) swaps at once with the bar full.
#include "engine/core/ClassBinder.h"
#include "engine/core/Component.h"

class Image;
class SceneObject;

class setActive2 : public Component {
public:
    Ref<SceneObject> One;
    Ref<SceneObject> Two;
    float time = 0;       // seconds elapsed
    float totalTime = 0;  // seconds until the swap
    Ref<Image> _progressBar;

    void OnFrame() override;

    static void Bind(ClassBinder<setActive2> b);

private:
    void timerEnded();
};
