#pragma once
// The way out of a forging game by the kind being forged: blades go on to the grindstone,
// shields and hammers are finished into the inventory and the player goes back to the shop.
// In practice, back to the practice room with nothing finished.
#include <string>

#include "engine/core/ClassBinder.h"
#include "engine/core/Component.h"

class ForgeExit : public Component {
public:
    std::string sharpeninglevel = "SharpeningV2";
    std::string shopScene = "TestScene";

    // Bound to the results panel's button.
    void Continue();

    // The route itself, shared with the timing-bar game: false when `weapon` names no kind.
    static bool Leave(const std::string& weapon, const std::string& sharpeningScene, const std::string& shopScene);

    static void Bind(ClassBinder<ForgeExit> b);
};
