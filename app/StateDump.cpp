#include "app/StateDump.h"

#include "engine/core/ClassRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"

nlohmann::json DumpState(Engine& engine) {
    nlohmann::json persistent = nlohmann::json::object();
    engine.persistent().ForEach([&](SceneObject& o) {
        for (const auto& c : o.components()) {
            const ClassInfo* info = c->classInfo();
            if (!info || persistent.contains(info->name) || c->destroyRequestedOrGone()) continue;
            persistent[info->name] = info->Dump(info->cast(c.get()));
        }
    });
    return {{"scene", engine.sceneName()},
            {"time", Time::unscaledTime()},
            {"gameTime", Time::time()},
            {"timeScale", Time::timeScale()},
            {"frames", engine.frames()},
            {"persistent", persistent}};
}

nlohmann::json DumpUi(Engine& engine) {
    nlohmann::json out = nlohmann::json::array();
    for (EngineSystem* s : engine.systems()) s->DumpUi(out);
    return out;
}
