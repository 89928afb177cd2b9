#include "game/flow/LevelChanger.h"

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Image.h"
#include "game/presentation/PlayerSettings.h"

void LevelChanger::OnFirstFrame() {
    // A cap, not a promise: with vsync on the display's rate wins.
    Time::SetTargetFrameRate(300);
    FollowMotionSetting();
}

void LevelChanger::FadeToLevel(std::string levelName) {
    // Once the screen goes dark the scene is on its way out: a late press must not send the
    // player somewhere else (a craft confirmed after the day's last sale would cancel the paper).
    // Asking again for the same scene restarts the fade, as a held press does.
    if (fading_ && levelName != levelToLoad) {
        Log::Warning("LevelChanger: already fading to " + levelToLoad + "; " + levelName + " is not loaded");
        return;
    }
    prevLevel = levelToLoad;
    levelToLoad = std::move(levelName);
    // The day advances on the newspaper, in the ledger; the target stays as asked.
    fading_ = true;
    ++fadeRequests;
    BlockPresses();
    if (animator) {
        FollowMotionSetting();  // it may have changed in this scene's settings
        animator->SetTrigger("FadeOut");
    } else {
        // Without its animator the fade would never end and the player would be stuck here.
        Log::Warning("LevelChanger on '" + gameObject().name + "' has no animator: loading " + levelToLoad +
                     " without a fade");
        OnFadeComplete();
    }
}

void LevelChanger::FollowMotionSetting() {
    if (animator) animator->speed = PlayerSettings::reducedMotion() ? PlayerSettings::kFadeSpeedUp : 1.0f;
}

void LevelChanger::BlockPresses() {
    // The fade's overlay covers the whole screen above every canvas: taking pointer hits, it
    // keeps every control of the scene being left from taking a press.
    Image* overlay = gameObject().GetComponentInChildren<Image>(true);
    if (!overlay) return;
    overlay->raycastTarget = true;
    if (!overlay->gameObject().activeSelf()) overlay->gameObject().SetActive(true);
}

void LevelChanger::OnFadeComplete() {
    if (levelToLoad.empty()) {
        Log::Warning("LevelChanger: the fade ended with no scene to load");
        return;
    }
    SceneManager::LoadScene(levelToLoad);
}

void LevelChanger::Bind(ClassBinder<LevelChanger> b) {
    b.Field("Maxdays", &LevelChanger::Maxdays);
    b.Field("daycount", &LevelChanger::daycount);
    b.Field("animator", &LevelChanger::animator);
    b.State("levelToLoad", &LevelChanger::levelToLoad);
    b.State("prevLevel", &LevelChanger::prevLevel);
    b.State("fadeRequests", &LevelChanger::fadeRequests);
    b.Method("FadeToLevel", &LevelChanger::FadeToLevel);
    b.Method("OnFadeComplete", &LevelChanger::OnFadeComplete);
}

LevelChanger* LevelChanger::InScene() {
    SceneObject* o = Engine::Current().FindWithTag("LevelChanger");
    return o ? o->GetComponent<LevelChanger>() : nullptr;
}

void LevelChanger::FadeOrLoad(const std::string& scene) {
    if (LevelChanger* changer = InScene()) changer->FadeToLevel(scene);
    else SceneManager::LoadScene(scene);
}
