#pragma once
// The hold-to-grind game: the blade is held on the grindstone while points flow in and the
// meter's pointer climbs; letting go past the good or great mark earns a bonus, holding past the
// fail mark snaps the blade back. After 15 seconds the whole-number score joins the craft's
// score and the craft is finished into the inventory.
#include <string>

#include "engine/core/ClassBinder.h"
#include "engine/core/Component.h"

class SceneObject;
class TextLabel;
class TouchAndDrag;

class SharpeningV2 : public Component {
public:
    // --- Set by the scene -----------------------------------------------------------------
    Ref<TextLabel> scoreText;
    Ref<TextLabel> timeText;
    Ref<SceneObject> startWindow;    // shown (its canvas) at set-up, hidden by StartGame
    Ref<SceneObject> resultsWindow;  // its first label gets the results
    Ref<SceneObject> itemStartPos;   // parent of the kind's blade model
    Ref<SceneObject> swordDefault;   // stand-by blade for a kind without a model
    float pointerSpeed = 1.2f;       // world units per second while grinding
    float pointsRate = 30;           // points per second while grinding
    float goodReleaseBonus = 90;
    float greatReleaseBonus = 150;
    int slipVibrationMs = 60;  // the blade slipping off the stone
    float gameLength = 15;                // seconds of the countdown
    std::string shopScene = "ShopScene";  // where the results panel leads back to

    // --- Found at set-up ----------------------------------------------------------------------
    Ref<SceneObject> meterObj;
    Ref<SceneObject> pointerStartTransform;
    Ref<SceneObject> goodThreshold;
    Ref<SceneObject> greatThreshold;
    Ref<SceneObject> failThreshold;
    Ref<SceneObject> pointerTransform;
    Ref<SceneObject> itemObj;

    // --- Play state -------------------------------------------------------------------------
    float score = 0;
    float time = 15;
    bool sharpening = false;
    int goodReleases = 0;
    int greatReleases = 0;
    bool gameActive = false;
    bool gameEnded = false;  // the end ran; a second start or end does nothing

    void OnFirstFrame() override;
    void OnFrame() override;

    void StartGame();
    void SharpenItem();
    void ReleaseSharpening();
    void SetSharpening(bool on) { sharpening = on; }
    void ChangeScoreText();
    void CountDown();
    void EndGame();
    void SetWeapon();
    // The results panel's way out: the shop, or the practice room after a practice run.
    void LeaveScene();

    static void Bind(ClassBinder<SharpeningV2> b);

private:
    float PointerX() const;
    static float X(const Ref<SceneObject>& o);
    void ResetPointer();
    static void ShowCanvas(const Ref<SceneObject>& window, bool on);
    TouchAndDrag* Blade() const;
};
