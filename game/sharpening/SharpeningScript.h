#pragma once
// The wheel-and-keys grindstone: type the W/A/S/D prompts in the order shown to set the wheel
// spinning, then hold Space to lift the cursor into the grinding zone; points flow by the
// second, faster in the green band than in the yellow. Past the top the scene shakes and the
// spin stops. When the game timer runs out the player leaves. On a touch screen the pad's
// buttons stand in for the keys (PadKey for the letters, a held pad button for Space).
#include <string>
#include <vector>

#include "engine/core/ClassBinder.h"
#include "engine/core/Component.h"
#include "engine/core/Random.h"

class Animator;
class AudioSource;
class Button;
class ParticleSystem;
class SceneObject;
class SpriteRenderer;
struct Sprite;
class TextLabel;

class SharpeningScript : public Component {
public:
    // --- Set by the scene -----------------------------------------------------------------
    Ref<SceneObject> spacebar;  // "hold Space" prompt
    Ref<SceneObject> cursorTransform;
    Ref<SceneObject> startTransform;
    Ref<SceneObject> zoneBoundTop, zoneBoundBottom;  // exclusive
    Ref<SceneObject> greenThreshold, yellowThreshold;
    Ref<Animator> grindstoneAnimator;  // "spin", "idle"
    Ref<Animator> itemAnimator;        // "move", "idle"
    Ref<AudioSource> grindstoneSFX;
    Ref<AudioSource> sharpeningSFX;
    Ref<SpriteRenderer> itemSprite;
    Ref<ParticleSystem> sparks;
    std::vector<Ref<SceneObject>> keyTransforms;     // named "W", "A", "S" or "D"; "up"/"down"
    std::vector<Ref<SceneObject>> randomTransforms;  // the prompts' slots
    Ref<SceneObject> arrowIndicatorTransform;
    float cursorSpeed = 3;
    int slipVibrationMs = 60;  // pushed past the grinding zone
    float maxSharpeningTime = 5;
    std::vector<float> zoneMultipliers{20, 40};              // points a second: yellow, green
    std::vector<std::shared_ptr<const Sprite>> spriteArray;  // sword, dagger, axe
    Ref<TextLabel> wordCorrectText;
    Ref<TextLabel> sharpeningTimerText;
    Ref<TextLabel> spinTimeText;
    float sharpeningTimer = 40;  // seconds left in the game
    Ref<Button> spacePad;        // on-screen Space: held while pressed
    std::string shopScene = "TestScene";

    // --- Play state -------------------------------------------------------------------------
    bool spinning = false;
    bool sharpening = false;
    float spinTime = 0;
    int currentKeyIndex = 0;
    static float score;  // kept for the whole run

    void OnFirstFrame() override;
    void OnFrame() override;

    void GoToShop();
    void SetSprite(std::string blade);
    // An on-screen key: taken in the next frame as if the letter had gone down.
    void PadKey(std::string letter);

    template <class T>
    static void Shuffle(std::vector<T>& list) {
        for (int i = 0; i < static_cast<int>(list.size()) - 1; ++i) {
            T kept = list[static_cast<size_t>(i)];
            const int j = Random::Range(i, static_cast<int>(list.size()));
            list[static_cast<size_t>(i)] = list[static_cast<size_t>(j)];
            list[static_cast<size_t>(j)] = kept;
        }
    }

    static void Bind(ClassBinder<SharpeningScript> b);

private:
    bool overTop_ = false;  // the cursor was past the zone last frame
    void SetRandomKeys();
    void LayOutPrompts();
    void PlaceArrow(float above);
    void KeysAndSpin();
    void BarAndZone();
    void DeveloperKeys();
    void ShowScore();
    bool SpaceHeld() const;
    std::vector<char> padKeys_;   // pad letters waiting for the next frame
    std::vector<char> padFrame_;  // the ones taken this frame
};
