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

    static void Bind(ClassBinder<LevelChanger>& b);

private:
    void BlockPresses();
    std::string levelToLoad;
    bool fading_ = false;
    std::string prevLevel;
};
