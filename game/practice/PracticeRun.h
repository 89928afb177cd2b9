#pragma once
// Marks a scene as a practice run: the games in it keep their scores to themselves (nothing
// reaches the craft or the inventory) and their way out leads back to the practice room.
// Practice scenes are the game scenes included whole, with this beside them.
#include <map>
#include <string>

#include "engine/core/ClassBinder.h"
#include "engine/core/Component.h"

class PracticeRun : public Component {
public:
    std::string returnScene = "PracticeRoom";
    // Labels of the included game that read differently in practice: object name -> text key
    // (the way out says "Back to practice", not "Back to the shop").
    std::map<std::string, std::string> labels;

    void OnFirstFrame() override;

    // The practice run of the current scene, or null in a real one.
    static PracticeRun* Here();
    // Where a game leaves to: the practice room in practice, else `normal`.
    static std::string ExitTo(const std::string& normal);
    // Leaves to the practice room through the scene's fade (or at once without one).
    void Leave();

    static void Bind(ClassBinder<PracticeRun> b);
};
