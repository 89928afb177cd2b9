#include "game/flow/LevelChanger.h"

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"

void LevelChanger::OnFirstFrame() {
    // A cap, not a promise: with vsync on the display's rate wins.
    Time::SetTargetFrameRate(300);
}

void LevelChanger::FadeToLevel(std::string levelName) {
    prevLevel = levelToLoad;
    levelToLoad = std::move(levelName);
    // The day step comes with the newspaper: until then the target stays as asked.
    if (animator) {
        animator->SetTrigger("FadeOut");
    } else {
        // Without its animator the fade would never end and the player would be stuck here.
        Log::Warning("LevelChanger on '" + gameObject().name + "' has no animator: loading " + levelToLoad + " without a fade");
        OnFadeComplete();
    }
}

void LevelChanger::OnFadeComplete() {
    if (levelToLoad.empty()) {
        Log::Warning("LevelChanger: the fade ended with no scene to load");
        return;
    }
    SceneManager::LoadScene(levelToLoad);
}

void LevelChanger::Bind(ClassBinder<LevelChanger>& b) {
    b.Field("Maxdays", &LevelChanger::Maxdays);
    b.Field("daycount", &LevelChanger::daycount);
    b.Field("animator", &LevelChanger::animator);
    b.State("levelToLoad", &LevelChanger::levelToLoad);
    b.State("prevLevel", &LevelChanger::prevLevel);
    b.Method("FadeToLevel", &LevelChanger::FadeToLevel);
    b.Method("OnFadeComplete", &LevelChanger::OnFadeComplete);
}
