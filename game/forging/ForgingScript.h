#pragma once
// The timing-bar hammer game: a cursor sweeps along a bar, each of five strikes is graded by
// where it stands, and the grades make a forging score of at most 100 that is added, times 15,
// to the score of the item being crafted. Then the finish banner, the results panel, the
// "ForgingScore" event and the way out of the scene by the kind of item being forged.
#include <string>
#include <vector>

#include "engine/core/ClassBinder.h"
#include "engine/core/Component.h"

class Animator;
class Button;
class Canvas;
class SceneObject;
class TextLabel;

class ForgingScript : public Component {
public:
    // --- Set by the scene -----------------------------------------------------------------
    std::vector<float> cursorMovementSpeed{6.0f};  // world units per second for each speed level
    Ref<TextLabel> timingText;
    Ref<TextLabel> scoreText;
    Ref<TextLabel> hitsText;
    Ref<SceneObject> cursorTransform;  // only its x changes
    Ref<Animator> hammerAnimator;
    Ref<SceneObject> greatLeft, greatRight;
    int greatVibrationMs = 40;  // a short buzz for a great strike
    Ref<SceneObject> goodLeft, goodRight;
    Ref<SceneObject> badLeft, badRight;
    Ref<SceneObject> EndLeft, EndRight;  // the sweep turns just past these
    Ref<Canvas> ResultsCanvas;
    Ref<Canvas> FinishCanvas;
    Ref<TextLabel> resultText;
    Ref<Button> nextScene;
    float cooldown = 0.5f;  // seconds after a strike in which no strike is taken

    // --- Play state -------------------------------------------------------------------------
    int clicks = 0;
    int totalhits = 5;
    float finishtimer = 2;
    bool gameStart = false;
    bool activeScene = false;
    float currentSpeed = 0;
    float direction = 1;
    int speedLevel = 0;
    bool onCooldown = false;
    std::string weapon;  // kind name of the item being forged
    std::string sharpeninglevel = "SharpeningV2";

    // Shared by every forging game and kept across scene loads until the next set-up.
    static int greatTiming;
    static int goodTiming;
    static int badTiming;
    static int score;

    enum class Grade { Great, Good, Bad, Miss };

    void OnFirstFrame() override;
    void OnFrame() override;

    void StartGame();
    void SetHitsText();
    void SetScoreText();
    Routine SlowMo();
    Routine Cooldown();
    Routine ShowFinishButton();
    void ShowForgingResults();
    void AnalyticsForging();
    void EndGame();

    // The grade a strike at world x gets, by the zone markers as they stand.
    Grade GradeAt(float x) const;
    // Whether this frame brings a press that counts as a strike: a key other than Escape, a
    // mouse button or a new touch that is not on a canvas control, while time runs.
    static bool StrikePressed();

    static void Bind(ClassBinder<ForgingScript> b);

private:
    void Strike(float x);
    std::string Text(const std::string& key) const;
    static void SetLabel(const Ref<TextLabel>& label, const std::string& text);
};
