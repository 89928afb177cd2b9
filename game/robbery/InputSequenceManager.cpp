// [SECTION] set-up and the frame      creation, first frame, game loop, leaving the end screen
// [SECTION] gestures                  classification, the sequence check, attacks
// [SECTION] winning and losing        pay-out, the loss, the ledger's tally
// [SECTION] roster, icons, labels     goblins, the icon row, the totals
// [SECTION] effects                   the defeat fade and the red flash
// [SECTION] binding
#include "game/robbery/InputSequenceManager.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/Engine.h"
#include "engine/core/FieldContext.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/services/Services.h"
#include "engine/ui/Image.h"
#include "game/presentation/LocalText.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/UiSystem.h"
#include "game/flow/LevelChanger.h"
#include "game/inventory/InventorySystem.h"
#include "game/presentation/AudioManager.h"
#include "game/presentation/PlayerSettings.h"
#include "game/shop/ShopManager.h"

// [SECTION] set-up and the frame

void InputSequenceManager::OnCreate() {
    if (const Scene* s = gameObject().scene()) sceneFile_ = s->file;
    if (numEnemies < 1) {
        // A raid without goblins could never be won or lost: the player would be stuck in it.
        Log::Error(FieldContext::Of(*this, sceneFile_, "numEnemies") + ": a raid needs at least one goblin (" +
                   std::to_string(numEnemies) + " given); one comes");
        // Corrected only after the message, so that the message reports the number given.
        numEnemies = 1;
    }
    if (AudioManager::instance) AudioManager::instance->ChangeMusic("robbery", false);
}

void InputSequenceManager::OnFirstFrame() {
    if (winScreen) winScreen->SetActive(false);
    if (loseScreen) loseScreen->SetActive(false);
    CreateRandomSequence();
    if (healthSlider) {
        // The maximum goes in before the value; the other way round, the value could exceed the
        // maximum still in force.
        healthSlider->maxValue = static_cast<float>(lives);
        healthSlider->SetValue(static_cast<float>(lives));
    }
    if (timerSlider) {
        timerSlider->maxValue = sequenceDuration;
        timerSlider->SetValue(sequenceDuration);
    }
    remainingTime = sequenceDuration;
    // Recorded here so that the first pass through ReadGesture already knows whether the tutorial
    // was up.
    overlaySeen_ = tutorialScreen && tutorialScreen->activeInHierarchy();
    PopulateEnemies(numEnemies);
    UpdateText();
}

// Decides whether a gesture may count: not after the end, not while game time stands still, not
// under the tutorial. ReadGesture asks both at press and at release, because the answer can change
// in between.
bool InputSequenceManager::TakesGestures() const {
    if (endGame || Time::timeScale() <= 0) return false;
    return !(tutorialScreen && tutorialScreen->activeInHierarchy());
}

// The order matters: the countdown may run out, the attack may take the last lives, and the loss
// is then declared in the same frame, before ReadGesture could let a late gesture complete the
// sequence.
void InputSequenceManager::OnFrame() {
    LeaveEndScreen();

    // The timer stands still under the tutorial only until the overlay first goes away.
    const bool overlayShows = tutorialScreen && tutorialScreen->activeSelf();
    if (!overlayShows) tutorialActive = false;
    if (!tutorialActive && !endGame) {
        // Refreshing the totals here each frame is why AddGold and ChanceForGem need not do it.
        UpdateText();
        remainingTime -= Time::deltaTime();
        if (timerSlider) timerSlider->SetValue(remainingTime);
    }

    if (remainingTime <= 0 && !endGame) {
        Log::Info("You were attacked!");
        // Running out of time deals new moves and a full timer against the same goblin, which
        // stays in place and strikes again at the next timeout.
        CreateRandomSequence();
        ResetTimer();
        if (timerSlider) timerSlider->SetValue(remainingTime);
        Vibrate();
        EnemyAttack();
    }

    if (lives <= 0 && !endGame) {
        Log::Info("Robbery Minigame Failed!");
        LoseGame();
    }

    ReadGesture();
    // Written last, so that ReadGesture in the next frame still takes the overlay as up if it was
    // closed earlier in that frame.
    overlaySeen_ = tutorialScreen && tutorialScreen->activeInHierarchy();
}

void InputSequenceManager::LeaveEndScreen() {
    // leaving_ makes the departure happen once, though this is called every frame until the scene
    // is replaced.
    if (!endGame || leaving_) return;
    // Only a press that begins after the end screen showed leaves it: a finger still on the
    // glass from the last gesture would otherwise dismiss it unseen.
    // A press on a control (the pause button, the pause menu) stays the control's.
    const InputState& in = Input::State();
    bool began = in.GetMouseButtonDown(0) && !UiSystem::IsScreenPointOverUi(in.mousePosition());
    for (const Touch& t : in.touches())
        began = began || (t.phase == TouchPhase::Began && !UiSystem::IsScreenPointOverUi(t.position));
    began = began || in.GetKeyDown(Key::Space) || in.GetKeyDown(Key::Return);
    // If the end was shown in frame 500, a press that began in frame 500 does not count and one
    // from 501 does.
    if (began && Time::frameCount() > endShownFrame_) endPressArmed_ = true;
    if (!endPressArmed_) return;
    leaving_ = true;
    // WinGame and LoseGame set the scale to 0; game time has to run again before the shop takes
    // over.
    Time::SetTimeScale(1);
    if (winScreen) winScreen->SetActive(false);
    if (loseScreen) loseScreen->SetActive(false);
    LevelChanger::FadeOrLoad(shopScene);
}

// [SECTION] gestures

void InputSequenceManager::ReadGesture() {
    // On a keyboard the arrows are the swipes and Space or Enter the tap (a key the UI's focus
    // used never reaches here).
    if (TakesGestures() && !overlaySeen_) {
        const std::pair<Key, InputType> keys[] = {{Key::Space, InputType::Tap},          {Key::Return, InputType::Tap},
                                                  {Key::UpArrow, InputType::SwipeUp},    {Key::DownArrow, InputType::SwipeDown},
                                                  {Key::LeftArrow, InputType::SwipeLeft}, {Key::RightArrow, InputType::SwipeRight}};
        // At most one key counts per frame, the first in the table that went down.
        for (const auto& [key, gesture] : keys)
            if (Input::GetKeyDown(key)) {
                CheckInput(gesture);
                break;
            }
    }
    if (Input::touchCount() < 1) return;
    const Touch t = Input::GetTouch(0);
    if (t.phase == TouchPhase::Began) {
        startPosition = t.position;
        // A press on a control (the pause button) is the control's, not a gesture.
        // Nor is the press that closes the tutorial, whichever of the two saw it first.
        tracking_ = TakesGestures() && !overlaySeen_ && !UiSystem::IsScreenPointOverUi(t.position);
    } else if (t.phase == TouchPhase::Ended) {
        // Both ends are checked: a press that began in play but is released after the raid has
        // ended, or while time stands still, is discarded.
        const bool counts = tracking_ && TakesGestures();
        tracking_ = false;
        if (counts) CheckInput(GetSwipeDirection(startPosition, t.position));
    } else if (t.phase == TouchPhase::Canceled) {
        tracking_ = false;
    }
}

// Measures the angle between the movement and the positive x axis, gives it a sign for up or down,
// and sorts it into four quarters of 90 degrees. From (100, 100) to (100, 200) the cosine is 0,
// theta is 90 and a is -90, a swipe up, provided the length of 100 reaches kTapDistance.
InputType InputSequenceManager::GetSwipeDirection(Vec2 start, Vec2 end) {
    const float dx = end.x - start.x, dy = end.y - start.y;
    const float length = std::sqrt(dx * dx + dy * dy);
    if (length < kTapDistance) return InputType::Tap;
    float theta = 0;
    // Keeps a length of zero out of the division below, whatever kTapDistance is; theta then stays
    // 0.
    if (length * 1.0f >= 1e-15f) {
        // Rounding can push the quotient just past 1 or -1, where acos gives NaN.
        const float cosine = std::clamp(dx / (length * 1.0f), -1.0f, 1.0f);
        theta = static_cast<float>(std::acos(static_cast<double>(cosine))) * 57.29578f;
    }
    // Positive for movements downwards (or level), negative for upwards ones.
    const float a = (dx * 0 - dy * 1 >= 0) ? theta : -theta;
    // Each boundary belongs to one side: 45 is right, 135 is down, -45 is up and -135 is left.
    if (a > -45 && a <= 45) return InputType::SwipeRight;
    if (a > 45 && a <= 135) return InputType::SwipeDown;
    if (a > -135 && a <= -45) return InputType::SwipeUp;
    // Left straddles the jump from 180 to -180, so it is what remains: a level movement to the
    // left gives 180 and fails all three tests.
    return InputType::SwipeLeft;
}

// Compares one gesture with the next expected move. A match hides that icon and moves on; the last
// match also adds the rewards, advances to the next goblin and restarts the timer. A mismatch
// costs no lives and leaves the timer running, but all the moves are dealt anew and start from the
// first.
void InputSequenceManager::CheckInput(InputType input) {
    if (currentAction < 0 || currentAction >= static_cast<int32_t>(actionSequence.size())) return;
    if (input != actionSequence[static_cast<size_t>(currentAction)]) {
        Log::Info("Sequence Failed!");
        CreateRandomSequence();
        Vibrate();
        return;
    }
    // Must come before the increment, since it hides the icon at currentAction.
    ClearCurrentActionImage();
    ++currentAction;
    if (currentAction < static_cast<int32_t>(actionSequence.size())) return;

    Log::Info("Sequence Completed!");
    // The rewards are added before WinGame can run, because that pays out the totals as they stand
    // then.
    AddGold();
    ChanceForGem();
    ++currentEnemyIndex;
    // With three goblins the third completion raises the index from 2 to 3, the size of the
    // roster, and the raid is won.
    if (currentEnemyIndex >= static_cast<int32_t>(enemies.size())) WinGame();
    CreateRandomSequence();
    ResetTimer();
    if (timerSlider) timerSlider->SetValue(remainingTime);
    UpdateEnemyCount();
    // The index already points past the beaten goblin while the image still shows it; the routine
    // swaps the sprite between its two fades.
    StartRoutine(EnemyDefeated());
}

// Takes the current goblin's damage from the lives and starts the flash. The lives may drop below
// zero (1 life and 2 damage give -1), so OnFrame tests for zero or less when it declares the loss.
void InputSequenceManager::EnemyAttack() {
    if (currentEnemyIndex < 0 || currentEnemyIndex >= static_cast<int32_t>(enemies.size())) return;
    const Enemy& goblin = enemies[static_cast<size_t>(currentEnemyIndex)];
    StartRoutine(TintScreenRed());
    Log::Info("Attacked by " + goblin.type + " goblin.");
    lives -= goblin.damage;
    if (healthSlider) healthSlider->SetValue(static_cast<float>(lives));
}

void InputSequenceManager::Vibrate() const { PlayerSettings::Vibrate(vibrationMs); }

// [SECTION] winning and losing

void InputSequenceManager::WinGame() {
    // Once ended, the raid pays nothing more: a late gesture or a second call changes nothing.
    if (endGame) return;
    GiveGold();
    GiveGems();
    if (ShopManager* ledger = ShopManager::instance.get()) ledger->CountRaid(true);
    if (winScreen) winScreen->SetActive(true);
    Time::SetTimeScale(0);
    endGame = true;
    endShownFrame_ = Time::frameCount();
    // OnFrame stops refreshing the labels once endGame is set, so the final totals are written
    // here.
    UpdateText();
}

void InputSequenceManager::LoseGame() {
    if (endGame) return;
    // The gold gathered in this raid is not paid out on a loss; instead a share of the ledger's
    // money goes, and it has to go before the labels are written below.
    RemoveGold();
    if (ShopManager* ledger = ShopManager::instance.get()) ledger->CountRaid(false);
    if (loseScreen) loseScreen->SetActive(true);
    Time::SetTimeScale(0);
    endGame = true;
    endShownFrame_ = Time::frameCount();
    UpdateText();
}

void InputSequenceManager::GiveGold() {
    // UpdateMoney is given a change of the balance, not a new balance: the gain is positive here,
    // the loss negative in RemoveGold.
    if (ShopManager* ledger = ShopManager::instance.get()) ledger->UpdateMoney(totalGoldGained);
    else Log::Warning("InputSequenceManager: no shop ledger to pay " + std::to_string(totalGoldGained) + " gold to");
}

void InputSequenceManager::GiveGems() {
    InventorySystem* store = InventorySystem::instance.get();
    if (!store || store->gemTypes.empty()) {
        if (numGemsGained > 0)
            Log::Warning("InputSequenceManager: no gem kinds to hand " + std::to_string(numGemsGained) +
                         " gems out in");
        return;
    }
    for (int32_t i = 0; i < numGemsGained; ++i) {
        // Each gem draws its own kind, so three gems may be of one kind or of several. Range has
        // to leave out its upper bound for the index to stay inside gemTypes.
        const int kind = Random::Range(0, static_cast<int>(store->gemTypes.size()));
        store->ChangeGemAmount(store->gemTypes[static_cast<size_t>(kind)], 1);
    }
}

// A fifth of the money, rounded up, so that a balance above zero costs at least 1: 3 gives 0.6 and
// loses 1, 101 gives 20.2 and loses 21.
int32_t InputSequenceManager::LossOf(int32_t money) {
    return static_cast<int32_t>(std::ceil(static_cast<float>(money) * 0.2f));
}

void InputSequenceManager::RemoveGold() {
    ShopManager* ledger = ShopManager::instance.get();
    if (!ledger) {
        Log::Warning("InputSequenceManager: no shop ledger to take the loss from");
        return;
    }
    const int32_t money = ledger->GetMoney();
    const int32_t loss = LossOf(money);
    totalGoldLost += loss;
    // A loss larger than the balance takes just the balance, leaving zero. The subtraction is done
    // in 64 bits so that it cannot overflow.
    if (static_cast<int64_t>(money) - loss < 0) ledger->UpdateMoney(-money);
    else ledger->UpdateMoney(-loss);
}

// [SECTION] roster, icons, labels

void InputSequenceManager::PopulateEnemies(int count) {
    enemies.clear();
    for (int i = 0; i < count; ++i) {
        Enemy e;
        // An even draw between the two kinds, with the damage tied to the kind: 1 life for small,
        // 2 for tall.
        e.type = Random::Range(0, 2) == 0 ? "small" : "tall";
        e.damage = e.type == "small" ? 1 : 2;
        enemies.push_back(e);
    }
    UpdateEnemySprite();
    UpdateEnemyCount();
}

void InputSequenceManager::UpdateEnemySprite() {
    // The index equals the roster's size after the last goblin; the picture then stays as it is.
    if (!enemyImage || currentEnemyIndex < 0 || currentEnemyIndex >= static_cast<int32_t>(enemies.size())) return;
    const bool tall = enemies[static_cast<size_t>(currentEnemyIndex)].type == "tall";
    enemyImage->sprite = tall ? tallGoblinSprite : shortGoblinSprite;
    const Vec2 scale = tall ? tallGoblinScale : shortGoblinScale;
    enemyImage->gameObject().transform().localScale = Vec3{scale.x, scale.y, 0};
}

void InputSequenceManager::UpdateEnemyCount() {
    if (!enemyCountText) return;
    const int total = static_cast<int>(enemies.size());
    // Counts from 1 and stays within the roster: with three goblins index 0 shows 1, and index 3,
    // after the last one, would show 4 but is held at 3. The inner max keeps clamp's upper bound
    // from falling below its lower one when the roster is empty.
    const int shown = std::clamp(static_cast<int>(currentEnemyIndex) + 1, 1, std::max(total, 1));
    enemyCountText->SetText(LocalText("raid.goblincount", {std::to_string(shown), std::to_string(total)}));
}

std::shared_ptr<const Sprite> InputSequenceManager::GetSpriteForInputType(InputType inputType) const {
    switch (inputType) {
        case InputType::Tap: return tapSprite;
        case InputType::SwipeUp: return swipeUpSprite;
        case InputType::SwipeDown: return swipeDownSprite;
        case InputType::SwipeLeft: return swipeLeftSprite;
        case InputType::SwipeRight: return swipeRightSprite;
    }
    return nullptr;
}

// Maps a place in the sequence to its icon. The result is null for a place outside 0 to 4 and for
// an icon that is not assigned, so callers have to accept null, as SetImageAlpha does.
Image* InputSequenceManager::ActionImage(int k) const {
    switch (k) {
        case 0: return actionImageOne.get();
        case 1: return actionImageTwo.get();
        case 2: return actionImageThree.get();
        case 3: return actionImageFour.get();
        case 4: return actionImageFive.get();
        default: return nullptr;
    }
}

// Deals a fresh sequence and starts it from the first move. It runs at the start, after a timeout,
// after a wrong gesture and after a completed sequence, so icons hidden along the way have to be
// made visible again. The same move may come up several times.
void InputSequenceManager::CreateRandomSequence() {
    actionSequence.clear();
    currentAction = 0;
    // The cast needs InputType to number its five gestures 0 to 4; kNames below relies on the same
    // numbering.
    for (int i = 0; i < kSequenceLength; ++i) actionSequence.push_back(static_cast<InputType>(Random::Range(0, 5)));
    if (Application::developerMode()) {
        // For whoever writes an input script against a seed: the moves as dealt.
        static const char* const kNames[] = {"tap", "up", "down", "left", "right"};
        std::string moves;
        for (InputType t : actionSequence) moves += std::string(moves.empty() ? "" : " ") + kNames[static_cast<int>(t)];
        Log::Info("Moves: " + moves);
    }
    ResetActionImages();
    UpdateSequenceImages();
}

void InputSequenceManager::UpdateSequenceImages() {
    for (int k = 0; k < kSequenceLength && k < static_cast<int>(actionSequence.size()); ++k)
        if (Image* image = ActionImage(k))
            image->sprite = GetSpriteForInputType(actionSequence[static_cast<size_t>(k)]);
}

void InputSequenceManager::ResetActionImages() {
    for (int k = 0; k < kSequenceLength; ++k) SetImageAlpha(ActionImage(k), 1);
}

// Hides the icon by its alpha alone; object and sprite remain, so ResetActionImages can bring it
// back.
void InputSequenceManager::ClearCurrentActionImage() { SetImageAlpha(ActionImage(currentAction), 0); }

void InputSequenceManager::SetImageAlpha(Image* image, float alpha) {
    if (image) image->color.a = alpha;
}

// 5 or 10 gold with equal chance, so four goblins bring between 20 and 40.
void InputSequenceManager::AddGold() { totalGoldGained += Random::value() < 0.5f ? 5 : 10; }

void InputSequenceManager::ChanceForGem() {
    if (Random::value() < 0.1f) ++numGemsGained;
}

void InputSequenceManager::UpdateText() {
    if (goldGained) goldGained->SetText(std::to_string(totalGoldGained));
    if (goldLost) goldLost->SetText(std::to_string(totalGoldLost));
    if (gemsGained) gemsGained->SetText(std::to_string(numGemsGained));
}

// [SECTION] effects

Routine InputSequenceManager::EnemyDefeated() {
    if (!enemyImage) co_return;
    // Each fade lasts about one second of game time; at a speed of 10/3 it takes 0.3 s.
    const float speed = PlayerSettings::reducedMotion() ? PlayerSettings::kFadeSpeedUp : 1.0f;
    for (float a = 1; a >= 0; a -= Time::deltaTime() * speed) {
        SetImageAlpha(enemyImage.get(), a);
        co_await NextFrame{};
        // The image may be gone after a wait, so it is tested again after each one.
        if (!enemyImage) co_return;
    }
    // After the last goblin there is none to fade in, and the image is left invisible.
    if (currentEnemyIndex < static_cast<int32_t>(enemies.size())) {
        UpdateEnemySprite();
        for (float a = 0; a <= 1; a += Time::deltaTime() * speed) {
            SetImageAlpha(enemyImage.get(), a);
            co_await NextFrame{};
            if (!enemyImage) co_return;
        }
        SetImageAlpha(enemyImage.get(), 1);  // the steps need not land on 1 exactly
    } else {
        SetImageAlpha(enemyImage.get(), 0);
    }
}

Routine InputSequenceManager::TintScreenRed() {
    // The lives bar still drops; a player who asked for less motion gets no flash.
    if (!redTintImage || PlayerSettings::reducedMotion()) co_return;
    // The colour the image has now is the one the second fade returns to.
    const Color start = redTintImage->color;
    const Color target{1, 0, 0, 0.5f};
    constexpr float kDuration = 0.5f;
    // Blends each channel by f: between alpha 0 and 0.5, an f of 0.5 gives 0.25.
    auto mix = [](Color from, Color to, float f) {
        return Color{from.r + (to.r - from.r) * f, from.g + (to.g - from.g) * f, from.b + (to.b - from.b) * f,
                     from.a + (to.a - from.a) * f};
    };
    for (float e = 0; e < kDuration; e += Time::deltaTime()) {
        redTintImage->color = mix(start, target, std::clamp(e / kDuration, 0.0f, 1.0f));
        co_await NextFrame{};
        if (!redTintImage) co_return;
    }
    // The loop ends without drawing its last step, so the full tint is set here.
    redTintImage->color = target;
    // With this hold the flash takes about 1.2 s: half a second in, 0.2 s held, half a second out.
    co_await Seconds{0.2f};
    if (!redTintImage) co_return;
    for (float e = 0; e < kDuration; e += Time::deltaTime()) {
        redTintImage->color = mix(target, start, std::clamp(e / kDuration, 0.0f, 1.0f));
        co_await NextFrame{};
        if (!redTintImage) co_return;
    }
    redTintImage->color = start;
}

// [SECTION] binding

void InputSequenceManager::Bind(ClassBinder<InputSequenceManager> b) {
    // The names are strings of their own: renaming a member leaves them as they are, while
    // changing a string breaks whatever refers to it by name.
    b.State("actionSequence", &InputSequenceManager::actionSequence);
    b.State("currentAction", &InputSequenceManager::currentAction);
    b.State("startPosition", &InputSequenceManager::startPosition);
    b.Field("healthSlider", &InputSequenceManager::healthSlider);
    b.Field("timerSlider", &InputSequenceManager::timerSlider);
    b.State("lives", &InputSequenceManager::lives);
    b.Field("sequenceDuration", &InputSequenceManager::sequenceDuration);
    b.State("remainingTime", &InputSequenceManager::remainingTime);
    b.State("currentEnemyIndex", &InputSequenceManager::currentEnemyIndex);
    b.Field("numEnemies", &InputSequenceManager::numEnemies);
    b.Field("tallGoblinSprite", &InputSequenceManager::tallGoblinSprite);
    b.Field("shortGoblinSprite", &InputSequenceManager::shortGoblinSprite);
    b.Field("enemyImage", &InputSequenceManager::enemyImage);
    b.Field("tallGoblinScale", &InputSequenceManager::tallGoblinScale);
    b.Field("shortGoblinScale", &InputSequenceManager::shortGoblinScale);
    b.Field("tapSprite", &InputSequenceManager::tapSprite);
    b.Field("swipeUpSprite", &InputSequenceManager::swipeUpSprite);
    b.Field("swipeDownSprite", &InputSequenceManager::swipeDownSprite);
    b.Field("swipeLeftSprite", &InputSequenceManager::swipeLeftSprite);
    b.Field("swipeRightSprite", &InputSequenceManager::swipeRightSprite);
    b.Field("actionImageOne", &InputSequenceManager::actionImageOne);
    b.Field("actionImageTwo", &InputSequenceManager::actionImageTwo);
    b.Field("actionImageThree", &InputSequenceManager::actionImageThree);
    b.Field("actionImageFour", &InputSequenceManager::actionImageFour);
    b.Field("actionImageFive", &InputSequenceManager::actionImageFive);
    b.Field("redTintImage", &InputSequenceManager::redTintImage);
    b.State("totalGoldLost", &InputSequenceManager::totalGoldLost);
    b.State("totalGoldGained", &InputSequenceManager::totalGoldGained);
    b.State("numGemsGained", &InputSequenceManager::numGemsGained);
    b.Field("goldGained", &InputSequenceManager::goldGained);
    b.Field("goldLost", &InputSequenceManager::goldLost);
    b.Field("gemsGained", &InputSequenceManager::gemsGained);
    b.Field("enemyCountText", &InputSequenceManager::enemyCountText);
    b.Field("winScreen", &InputSequenceManager::winScreen);
    b.Field("loseScreen", &InputSequenceManager::loseScreen);
    b.State("endGame", &InputSequenceManager::endGame);
    b.Field("tutorialScreen", &InputSequenceManager::tutorialScreen);
    b.Field("tutorialActive", &InputSequenceManager::tutorialActive);
    b.Field("shopScene", &InputSequenceManager::shopScene);
    b.Field("vibrationMs", &InputSequenceManager::vibrationMs);
    // Both can be called by name from outside the frame loop; their endGame check keeps a repeated
    // call from paying or charging twice.
    b.Method("WinGame", &InputSequenceManager::WinGame);
    b.Method("LoseGame", &InputSequenceManager::LoseGame);
}
