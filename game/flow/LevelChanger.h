#pragma once
// Changes scene through a fade: the fade-out animation of `animator` ends by calling
// OnFadeComplete, which loads the scene last asked for. Found by the tag "LevelChanger".
#include <string>

#include "engine/core/ClassBinder.h"
#include "engine/core/Component.h"

class Animator;

class LevelChanger : public Component {
public:
    int Maxdays = 8;   // the last day
    int daycount = 1;  // the current day
    Ref<Animator> animator;

    void OnFirstFrame() override;

    void FadeToLevel(std::string levelName);
    void OnFadeComplete();

    const std::string& levelToLoadName() const { return levelToLoad; }
    const std::string& prevLevelName() const { return prevLevel; }

    static void Bind(ClassBinder<LevelChanger>& b);

private:
    std::string levelToLoad;
    std::string prevLevel;
};
