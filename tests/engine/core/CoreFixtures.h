#pragma once
// Small fixture assets and probe components for the engine core's tests.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/engine/harness/EngineHarness.h"
#include "tests/engine/harness/TempAssets.h"
#include "engine/core/ClassRegistry.h"
#include "engine/core/Component.h"
#include "engine/core/Engine.h"

// Everything probes saw, in order: "Name.Hook".
std::vector<std::string>& ProbeLog();

// Records its hooks; settings show the binding table at work.
class Probe : public Component {
public:
    // Templates of it are copied in the tests.
    static constexpr bool kCopiedByTemplates = true;
    std::string label = "probe";
    int count = 0;
    float speed = 1.5f;
    bool flag = false;
    std::vector<int> numbers;
    Ref<SceneObject> other;
    Ref<Probe> otherProbe;
    int frames = 0;    // play state
    static int calls;  // class-wide

    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnFirstFrame() override;
    void OnFrame() override;
    void OnDestroy() override;
    void Bump() { ++count; }
    void Add(int n) { count += n; }
    void Rename(std::string s) { label = std::move(s); }
    static void Bind(ClassBinder<Probe> b);
};

// Has only a creation hook: the engine must never call its frame hook.
class Quiet : public Component {
public:
    void OnCreate() override;
};

// The singleton pattern: the first one keeps itself across loads; later copies remove
// their whole object (or, with `componentOnly`, just themselves).
class Keeper : public Component {
public:
    static Keeper* instance;
    bool componentOnly = false;
    int value = 0;
    void OnCreate() override;
    void OnDestroy() override;
    static void Bind(ClassBinder<Keeper> b);
};

void RegisterCoreTestClasses();
