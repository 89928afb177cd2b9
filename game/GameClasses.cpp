#include "game/GameClasses.h"

#include "engine/core/ClassRegistry.h"
#include "game/flow/SaveMenu.h"

void RegisterGameClasses() {
    auto& r = ClassRegistry::Instance();
    r.Register<SaveMenu>("SaveMenu");
}
