#pragma once
// The engine: the active scene, the persistent set, the frame, and the systems of the higher
// layers (pointer events, animation, physics, drawing) that run at their step of the frame.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/Input.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include <nlohmann/json.hpp>
#include "engine/core/Routine.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneList.h"

class SceneObject;
class Component;

// The steps of one frame, in the order Engine::Frame runs them. A system of a higher layer
// owns at most one step (its class's kStep); the engine's own steps have no system.
enum class FrameStep {
    InputSnapshot,         // the platform's events become this frame's input
    Services,              // asynchronous work of the services moves on
    PointerEvents,         // clicks, drags and drops
    FirstFrames,           // first-frame hooks, in creation order
    FrameHooks,            // frame hooks, in hierarchy order
    Routines,              // routines whose wait is over
    Animators,             // animators advance and fire their events
    TriggerContacts,       // trigger exits, then enters
    DestroysAndSceneLoad,  // requested destroys, then a requested scene load
    Draw,                  // the world's pictures and the canvases (drawn by the platform)
    Audio,                 // voices that ended give their resources back
    None,                  // a system with no step of its own
};
constexpr int kFrameStepCount = static_cast<int>(FrameStep::None);
const char* FrameStepName(FrameStep step);

// A facility of a higher layer that takes part in the frame. Made on first use by
// Engine::System<S>(); S::kStep says which step of the frame it runs at.
class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    virtual void RunStep() {}
    virtual void OnSceneUnloaded() {}
    // For scripted input and UI dumps: where an object is on screen (screen pixels).
    virtual std::optional<Rect> ScreenRectOf(const SceneObject&) { return std::nullopt; }
    // The first active element showing exactly `text`, topmost first.
    virtual SceneObject* FindShowingText(const std::string&) { return nullptr; }
    // Appends what is on screen, topmost last: DumpWorld of every system, then DumpUi of every system.
    virtual void DumpWorld(nlohmann::json&) {}
    virtual void DumpUi(nlohmann::json&) {}
    // Whether a touch on this world object reaches a collider of it or of an object above it.
    virtual bool TakesTouches(const SceneObject&) { return false; }
};

struct EngineOptions {
    std::string assetRoot;   // folder holding scenes/, content/, ...
    std::string dataFolder;  // per-user files (preferences, saves, screenshots)
    bool developer = false;  // developer keys and test seams
};

class ContentLibrary;

// What Time, Application and DataFolder tell the game: one engine's clock and flags.
struct EngineClock {
    double time = 0, unscaledTime = 0;
    float delta = 0, unscaledDelta = 0, scale = 1;
    long long frames = 0;
    int targetFps = 0;
    bool quit = false, canQuit = true, developer = false;
    std::string dataFolder;
    bool dataFolderScratch = false;
};

// The screen the engine draws on, in pixels (the default layout's size until a platform says
// otherwise), and the insets of its safe area.
struct ScreenSize {
    int w = 1920, h = 1080;
    Insets safe;
};

class Engine {
public:
    explicit Engine(EngineOptions options);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // Asked many times a frame (input, time, the screen, services): inline.
    static Engine& Current() { return *current_; }
    static Engine* TryCurrent() { return current_; }

    // --- The engine's own state, read through Input, Time, Screen, ContentLibrary... -------
    // Each engine has its own: one made after another starts from nothing.
    InputState& input() { return input_; }
    EngineClock& clock() { return clock_; }
    ScreenSize& screen() { return screen_; }
    ContentLibrary& content() { return *content_; }
    // State of a higher layer that belongs to this engine (the services, the sound back end it
    // chose): made on first use, gone with the engine.
    template <class T>
    T& Own();

    // --- Scenes -----------------------------------------------------------------------------
    // Loads a scene at once (start-up and tests); "" when fine, else the error.
    std::string LoadSceneNow(const std::string& nameOrFile);
    // Asks for a scene load at the end of this frame; the last request wins.
    void LoadScene(const std::string& name);
    const std::string& sceneName() const { return scene_->name; }
    Scene& scene() { return *scene_; }
    Scene& persistent() { return persistent_; }
    const SceneList& sceneList() const { return sceneList_; }
    const std::string& assetRoot() const { return options_.assetRoot; }
    // The error of a requested load that failed; the platform stops the run on it.
    const std::string& loadError() const { return loadError_; }

    // --- Objects ----------------------------------------------------------------------------
    SceneObject& CreateObject(std::string name, Transform* parent = nullptr);
    // Copies a template object with its children and components; references inside the
    // template point at the copies.
    SceneObject* Instantiate(const SceneObject& original, Transform* parent = nullptr);
    // Brings the objects of scenes/<prefab>.json (a path inside the scenes folder, no ".json")
    // into the running scene under `parent`, with hooks as for a loaded scene. Returns the first
    // root it made, or null with the reason in `error`.
    SceneObject* InstantiatePrefab(const std::string& prefab, Transform* parent = nullptr,
                                   std::string* error = nullptr);
    void Destroy(SceneObject& o);
    void Destroy(Component& c);
    void DontDestroyOnLoad(SceneObject& o);
    SceneObject* FindWithTag(std::string_view tag) const;
    SceneObject* FindWithTag(const char* tag) const;  // a literal as it is (no string_view copy in memory)
    std::vector<SceneObject*> FindAllWithTag(std::string_view tag) const;
    SceneObject* FindByName(std::string_view name) const;
    SceneObject* FindByName(const char* name) const;
    SceneObject* FindByName(const std::string& name) const;
    template <class T>
    T* FindObjectOfType() const;
    void ForEachObject(const std::function<void(SceneObject&)>& fn) const;  // persistent set first
    // The same for a visitor that only looks (see Scene::ForEachLooking).
    void ForEachObjectLooking(const std::function<void(SceneObject&)>& fn) const;

    // --- The frame --------------------------------------------------------------------------
    void Frame(double unscaledSeconds, const std::vector<InputEvent>& events);
    long long frames() const { return frames_; }

    RoutineScheduler& routines() { return routines_; }

    template <class S>
    S& System();
    template <class S>
    S* FindSystem() const;
    // Every system, in the order of their steps (systems without a step last, in first-use order).
    const std::vector<EngineSystem*>& systems() const { return systemOrder_; }
    // The system that runs at `step`, or null.
    EngineSystem* SystemAt(FrameStep step) const;
    // Told of every step as the frame reaches it, with the system that runs it (null for the
    // engine's own steps and for steps no system has yet): for tests and profiling.
    using StepObserver = std::function<void(FrameStep, EngineSystem*)>;
    void ObserveSteps(StepObserver fn) { stepObserver_ = std::move(fn); }

    // --- Used by SceneObject and Component --------------------------------------------------
    void ComponentAdded(Component& c);
    void ActivateTree(SceneObject& root);
    void DeactivateTree(SceneObject& root);
    void Activate(Component& c);
    void Deactivate(Component& c, bool stopRoutines);
    void MarkHierarchyChanged() { hierarchyDirty_ = true; }

private:
    void RunStep(FrameStep step);
    void Reached(FrameStep step) {
        if (stepObserver_) stepObserver_(step, nullptr);
    }
    void AddSystem(std::type_index type, std::unique_ptr<EngineSystem> system, FrameStep step);
    void RunFirstFrames();
    void RunFrameHooks();
    void ProcessDestroys();
    void ProcessSceneLoad();
    void RebuildFrameList();
    void DestroyNow(SceneObject& o);
    void DestroyComponentNow(Component& c);
    void UnloadScene();
    void ActivateLoaded(const std::vector<SceneObject*>& objects);
    // FindWithTag's answers, each with the SceneObject::searchVersion() it was found at (the main
    // camera is asked for every frame).
    struct KeptTag {
        std::string tag;
        unsigned long long version = 0;
        SceneObject* found = nullptr;
    };
    mutable std::vector<KeptTag> keptTags_;

    EngineOptions options_;
    InputState input_;
    EngineClock clock_;
    ScreenSize screen_;
    std::unique_ptr<ContentLibrary> content_;
    static inline Engine* current_ = nullptr;  // the engine made last and not yet gone
    // By each type's slot (OwnSlot): the services ask for theirs several times a frame.
    std::vector<std::shared_ptr<void>> owned_;
    static size_t NextOwnSlot();
    template <class T>
    static size_t OwnSlot() {
        static const size_t slot = NextOwnSlot();
        return slot;
    }
    SceneList sceneList_;
    std::unique_ptr<Scene> scene_;
    Scene persistent_{"DontDestroyOnLoad"};
    RoutineScheduler routines_;
    std::vector<Ref<Component>> pendingFirstFrame_;
    std::vector<Component*> frameList_;
    bool hierarchyDirty_ = true;
    std::vector<Ref<SceneObject>> pendingDestroyObjects_;
    std::vector<Ref<Component>> pendingDestroyComponents_;
    std::optional<std::string> pendingLoad_;
    std::string loadError_;
    bool loading_ = false;  // objects being built by the loader get their hooks afterwards
    long long frames_ = 0;
    long long creationCounter_ = 0;
    std::unordered_map<std::type_index, std::unique_ptr<EngineSystem>> systems_;
    // The same found by each type's slot (SystemSlot): the drawer and the systems ask for each
    // other every frame. Systems only come (until the engine goes), so a found one stays found.
    static constexpr size_t kSystemSlots = 32;  // more kinds than a game has: any beyond are hashed
    mutable EngineSystem* systemSlots_[kSystemSlots] = {};
    static size_t NextSystemSlot();
    template <class S>
    static size_t SystemSlot() {
        static const size_t slot = NextSystemSlot();
        return slot;
    }
    EngineSystem* KeptSystem(size_t slot, const std::type_index& type) const;
    std::vector<EngineSystem*> systemOrder_;
    std::vector<FrameStep> systemSteps_;  // parallel to systemOrder_
    EngineSystem* stepSystems_[kFrameStepCount] = {};
    StepObserver stepObserver_;
};

#include "engine/core/SceneObject.h"

template <class T>
T* Engine::FindObjectOfType() const {
    T* found = nullptr;
    ForEachObjectLooking([&](SceneObject& o) {
        if (!found && o.activeInHierarchy() && !o.destroyRequested())
            if (T* t = o.GetComponent<T>()) found = t;
    });
    return found;
}

template <class S>
S& Engine::System() {
    if (EngineSystem* kept = KeptSystem(SystemSlot<S>(), std::type_index(typeid(S)))) return *static_cast<S*>(kept);
    auto s = std::make_unique<S>();
    S& ref = *s;
    AddSystem(std::type_index(typeid(S)), std::move(s), S::kStep);
    return ref;
}

template <class T>
T& Engine::Own() {
    const size_t slot = OwnSlot<T>();
    if (slot >= owned_.size()) owned_.resize(slot + 1);
    std::shared_ptr<void>& held = owned_[slot];
    if (!held) held = std::make_shared<T>();
    return *static_cast<T*>(held.get());
}

template <class S>
S* Engine::FindSystem() const {
    return static_cast<S*>(KeptSystem(SystemSlot<S>(), std::type_index(typeid(S))));
}

// Short forms the game uses.
namespace SceneManager {
void LoadScene(const std::string& name);
std::string activeSceneName();
}  // namespace SceneManager
