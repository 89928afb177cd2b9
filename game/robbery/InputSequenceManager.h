#pragma once
// The goblin raid: one goblin at a time, the player repeats a dealt sequence of five gestures
// (a tap or a swipe up, down, left or right) before the timer runs out. A wrong gesture deals a
// fresh sequence; a time-out lets the goblin strike and costs lives; beating every goblin wins
// gold and perhaps gems, losing every life costs a fifth of the money. An end screen then waits
// for a fresh press, which leads back to the shop.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/ClassBinder.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Sprite.h"

class Image;
class SceneObject;
class Slider;
class TextLabel;

enum class InputType : int32_t { Tap = 0, SwipeUp = 1, SwipeDown = 2, SwipeLeft = 3, SwipeRight = 4 };

// One goblin of the raid.
class Enemy {
public:
    std::string type;    // "tall" or "small"
    int32_t damage = 1;  // lives taken per attack: 2 for "tall", 1 for "small"
};

class InputSequenceManager : public Component {
public:
    static constexpr int kSequenceLength = 5;
    static constexpr float kTapDistance = 20;  // pixels: a touch that ends nearer its start is a tap

    // --- Play state and tuning ----------------------------------------------------------------
    std::vector<InputType> actionSequence;
    int32_t currentAction = 0;
    Vec2 startPosition;
    Ref<Slider> healthSlider;
    Ref<Slider> timerSlider;
    int32_t lives = 3;
    float sequenceDuration = 10;
    float remainingTime = 0;
    std::vector<Enemy> enemies;
    int32_t currentEnemyIndex = 0;
    int32_t numEnemies = 5;

    // --- Goblins, icons and effects, set by the scene -----------------------------------------
    std::shared_ptr<const Sprite> tallGoblinSprite, shortGoblinSprite;
    Ref<Image> enemyImage;
    Vec2 tallGoblinScale{1.5f, 2};
    Vec2 shortGoblinScale{1, 1};
    std::shared_ptr<const Sprite> tapSprite, swipeUpSprite, swipeDownSprite, swipeLeftSprite, swipeRightSprite;
    Ref<Image> actionImageOne, actionImageTwo, actionImageThree, actionImageFour, actionImageFive;
    Ref<Image> redTintImage;
    int32_t totalGoldLost = 0, totalGoldGained = 0, numGemsGained = 0;
    Ref<TextLabel> goldGained, goldLost, gemsGained;
    Ref<TextLabel> enemyCountText;  // "Goblin 2 of 5"; may be empty
    Ref<SceneObject> winScreen, loseScreen;
    bool endGame = false;
    Ref<SceneObject> tutorialScreen;
    bool tutorialActive = true;
    std::string shopScene = "ShopScene";  // where the end screen leads
    int vibrationMs = 200;

    void OnCreate() override;
    void OnFirstFrame() override;
    void OnFrame() override;

    void WinGame();
    void LoseGame();

    // Classifies a touch from where it began to where it ended (screen pixels).
    static InputType GetSwipeDirection(Vec2 start, Vec2 end);
    // What a defeat takes from a balance: a fifth, rounded up.
    static int32_t LossOf(int32_t money);
    // Whether a gesture would be taken now: not under the tutorial, not paused, not after the end.
    bool TakesGestures() const;

    static void Bind(ClassBinder<InputSequenceManager> b);

private:
    void CreateRandomSequence();
    void CheckInput(InputType input);
    void EnemyAttack();
    void ResetTimer() { remainingTime = sequenceDuration; }
    void ReadGesture();
    void LeaveEndScreen();
    void Vibrate() const;

    // Roster, icons, rewards and effects.
    void PopulateEnemies(int count);
    void UpdateEnemySprite();
    std::shared_ptr<const Sprite> GetSpriteForInputType(InputType inputType) const;
    Image* ActionImage(int k) const;
    void UpdateSequenceImages();
    void ResetActionImages();
    void ClearCurrentActionImage();
    static void SetImageAlpha(Image* image, float alpha);
    void AddGold();
    void ChanceForGem();
    void GiveGold();
    void GiveGems();
    void RemoveGold();
    void UpdateText();
    void UpdateEnemyCount();
    Routine EnemyDefeated();
    Routine TintScreenRed();

    bool tracking_ = false;       // the current touch began while gestures were taken
    bool overlaySeen_ = false;    // the tutorial showed at the end of the last frame
    bool endPressArmed_ = false;  // a press began after the end screen showed
    long long endShownFrame_ = -1;
    bool leaving_ = false;
    std::string sceneFile_;
};
