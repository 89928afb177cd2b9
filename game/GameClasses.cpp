#include "game/GameClasses.h"

#include "engine/core/ClassRegistry.h"
#include "game/presentation/AudioManager.h"

void RegisterGameClasses() {
    auto& registry = ClassRegistry::Instance();
    registry.Register<AudioManager>("AudioManager");
}
