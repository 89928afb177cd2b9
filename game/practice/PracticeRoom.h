#pragma once
// The practice room: one door per mini-game and one back out. Practice runs are separate
// scenes (each a game scene with a PracticeRun beside it), so the room only opens doors.
#include <string>

#include "engine/core/ClassBinder.h"
#include "engine/core/Component.h"

class PracticeRoom : public Component {
public:
    std::string backScene = "MainMenu";  // where "Back" leads

    void OnFirstFrame() override;
    void Play(std::string scene);
    void Back();

    static void Bind(ClassBinder<PracticeRoom> b);
};
