#pragma once
// Changes scene through a fade: the fade-out animation of `animator` ends by calling
// OnFadeComplete, which loads the scene last asked for. Found by the tag "LevelChanger".
#include <cstdint>
#include <string>

#include "engine/core/ClassBinder.h"
#include "engine/core/Component.h"

class Animator;

class LevelChanger : public Component {
public:
    int Maxdays = 8;   // the last day
    int daycount = 1;  // the current day
    Ref<Animator> animator;
    int32_t fadeRequests = 0;  // fades asked for and taken, a repeat of the same target included

    void OnFirstFrame() override;

    void FadeToLevel(std::string levelName);
    void OnFadeComplete();

    const std::string& levelToLoadName() const { return levelToLoad; }
    const std::string& prevLevelName() const { return prevLevel; }
    bool fading() const { return fading_; }

    // The running scene's changer (the object tagged "LevelChanger"), or null.
    static LevelChanger* InScene();
    // Goes to `scene` through the running scene's fade, or at once where the scene has none.
    static void FadeOrLoad(const std::string& scene);

    static void Bind(ClassBinder<LevelChanger> b);

private:
    void BlockPresses();
    // Fades play faster for a player who asked for reduced motion.
    void FollowMotionSetting();
    std::string levelToLoad;
    bool fading_ = false;
    std::string prevLevel;
};
