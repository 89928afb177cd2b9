/*
 * Builds both documents by walking the live engine: one from the components of persistent objects,
 * the other from what each system appends to a shared array. Component fields come through the
 * class registry's own dump.
 */
#include "app/StateDump.h"

#include "engine/core/ClassRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"

nlohmann::json DumpState(Engine& engine) {
    nlohmann::json persistent = nlohmann::json::object();
    engine.persistent().ForEach([&](SceneObject& o) {
        for (const auto& c : o.components()) {
            const ClassInfo* info = c->classInfo();
            if (!info || c->destroyRequestedOrGone()) continue;
            // A second component of one class (two audio sources) is "AudioSource#2".
            std::string key = info->name;
            // Keys are shared by all persistent objects, so the numbering runs across them: three
            // audio sources become "AudioSource", "AudioSource#2" and "AudioSource#3", even on
            // different objects.
            for (int n = 2; persistent.contains(key); ++n) key = info->name + "#" + std::to_string(n);
            persistent[key] = info->Dump(info->cast(c.get()));
        }
    });
    return {{"scene", engine.sceneName()},    {"time", Time::unscaledTime()}, {"gameTime", Time::time()},
            {"timeScale", Time::timeScale()}, {"frames", engine.frames()},    {"persistent", persistent}};
}

nlohmann::json DumpUi(Engine& engine) {
    nlohmann::json out = nlohmann::json::array();
    // The world is drawn first, so it comes first: topmost last.
    for (EngineSystem* s : engine.systems()) s->DumpWorld(out);
    // A separate pass, so no system's interface entries land before another system's world
    // entries.
    for (EngineSystem* s : engine.systems()) s->DumpUi(out);
    return out;
}
