#pragma once
// The colour-zone hammer game: a pointer shuttles between two end markers over green, yellow
// and orange zones; each tap is a strike worth 300, 200 or 100 by the zone the pointer is in
// (nothing outside them). After five strikes the results panel shows the breakdown and the
// score goes to the item being crafted. It waits until a button calls OnBeginGame.
#include "engine/core/ClassBinder.h"
#include "engine/core/Component.h"

class Animator;
class Canvas;
class SceneObject;
class TextLabel;

class ForgingV2 : public Component {
public:
    // --- Set by the scene -----------------------------------------------------------------
    Ref<TextLabel> scoreText;
    Ref<TextLabel> strikesText;
    Ref<TextLabel> resultsText;
    Ref<TextLabel> finalScoreText;
    Ref<Canvas> resultsCanvas;
    Ref<SceneObject> leftEnd, rightEnd;
    Ref<Animator> hammerAnimator;

    // --- Play state -------------------------------------------------------------------------
    Ref<SceneObject> pointerTransform;  // the object tagged "pointer"
    float pointerSpeed = 5;             // world units per second
    int direction = 1;                  // +1 towards rightEnd, -1 towards leftEnd
    bool gameStart = false;
    int score = 0;
    int strikes = 0;
    int maxStrikes = 5;
    int bestVibrationMs = 40;  // a short buzz for a strike in the green zone

    // Shared with the zones.
    static bool inGreen, inYellow, inOrange;
    static int perfect, great, good;

    void OnCreate() override;
    void OnFirstFrame() override;
    void OnFrame() override;

    void OnBeginGame();

    static void Bind(ClassBinder<ForgingV2> b);

private:
    void MovePointer();
    static bool StrikeTapped();
    void Strike();
    void ShowResults();
};
