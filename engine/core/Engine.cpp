// [SECTION] set-up      Engine construction, the current engine
// [SECTION] scenes      loading, unloading, the persistent set
// [SECTION] objects     creation, copies of templates, destroys
// [SECTION] hooks       activation and deactivation of components
// [SECTION] frame       the one frame function and its steps
#include "engine/core/Engine.h"

#include <algorithm>

#include "engine/core/ClassRegistry.h"
#include "engine/core/ContentLibrary.h"
#include "engine/core/FilePath.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/PointerSort.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/Sprite.h"
#include "engine/core/Time.h"

// [SECTION] set-up

Engine::Engine(EngineOptions options)
    : options_(std::move(options)), content_(std::make_unique<ContentLibrary>()), scene_(std::make_unique<Scene>()) {
    // Comes first so that code run by the set-up below already finds this engine, and its content
    // library, as the current one.
    current_ = this;
    clock_.developer = options_.developer;
    clock_.dataFolder = options_.dataFolder;
    content_->SetRoot(options_.assetRoot);
    RegisterEngineContent();
    const std::string listFile = JoinPath(options_.assetRoot, "scenes", "scenes.json");
    // A missing list is no error, as scenes can also be loaded by a path ending in .json. A list
    // that fails to load leaves its message in loadError_ and construction goes on.
    if (PathExists(listFile)) {
        auto err = sceneList_.Load(listFile);
        if (!err.empty()) loadError_ = err;
    }
}

Engine::~Engine() {
    // Hooks that run now read this engine's state, even when a newer engine is already current.
    Engine* const current = current_;
    current_ = this;
    // Scenes go first, with their hooks, while the systems they talk to still exist.
    UnloadScene();
    // Copied because DestroyNow takes objects out of the scene while this loop runs.
    std::vector<SceneObject*> roots = persistent_.roots();
    for (SceneObject* r : roots) DestroyNow(*r);
    routines_.Clear();
    // The step and slot tables hold plain pointers to what systems_ owns, so they are emptied
    // before the systems are freed.
    for (EngineSystem*& s : stepSystems_) s = nullptr;
    systemSteps_.clear();
    for (EngineSystem*& s : systemSlots_) s = nullptr;
    systems_.clear();
    for (EngineSystem*& s : systemSlots_) s = nullptr;  // a system's destructor may have asked for one
    systemOrder_.clear();
    owned_.clear();  // services flush into this engine's data folder
    content_->Clear();
    // A newer engine that was current on entry becomes current again; otherwise there is none.
    current_ = current == this ? nullptr : current;
}

size_t Engine::NextOwnSlot() {
    // The counter is shared by all engines, so a number once handed out is not handed out again.
    static size_t next = 0;
    return next++;
}

size_t Engine::NextSystemSlot() {
    static size_t next = 0;
    return next++;
}

// The slot table is a shortcut in front of the map by type. A find in the map fills the slot, and
// later calls with that slot skip the search; slots from kSystemSlots up go through the map each
// time. Returns null when no system of the type is held.
EngineSystem* Engine::KeptSystem(size_t slot, const std::type_index& type) const {
    if (slot < kSystemSlots && systemSlots_[slot]) return systemSlots_[slot];
    auto it = systems_.find(type);
    if (it == systems_.end()) return nullptr;
    if (slot < kSystemSlots) systemSlots_[slot] = it->second.get();
    return it->second.get();
}

// [SECTION] scenes

std::string Engine::LoadSceneNow(const std::string& nameOrFile) {
    std::string file;
    std::string name = nameOrFile;
    // The scene list is asked first, so a listed name wins over a file path. A listed scene takes
    // the first name of its entry. When neither way fits, the function returns before the running
    // scene is touched.
    if (const SceneEntry* e = sceneList_.Find(nameOrFile)) {
        file = JoinPath(options_.assetRoot, "scenes", e->file);
        name = e->names.front();
    } else if (nameOrFile.size() > 5 && nameOrFile.ends_with(".json")) {
        file = nameOrFile;
        name = std::string(FileStem(nameOrFile));
    } else {
        return "no scene named '" + nameOrFile + "' in the scene list";
    }
    UnloadScene();
    clock_.scale = 1;  // a scene never starts paused
    scene_ = std::make_unique<Scene>(name);
    scene_->file = file;
    // While this is set, ComponentAdded holds activation back, so no hook sees a half-built scene.
    // ActivateLoaded runs the hooks once the file has been read.
    loading_ = true;
    std::vector<SceneObject*> made;
    std::string err = SceneLoader::Load(file, *scene_, made);
    loading_ = false;
    if (!err.empty()) {
        // Drops whatever was partly loaded and leaves a fresh scene under the requested name. The
        // previous scene was unloaded before the file was read, so a failed load does not bring it
        // back.
        scene_ = std::make_unique<Scene>(name);
        return err;
    }
    hierarchyDirty_ = true;
    ActivateLoaded(made);
    return {};
}

// Only notes the name; ProcessSceneLoad does the work late in the frame, so the scene of the
// calling hook is not freed under it. A second call before then replaces the first.
void Engine::LoadScene(const std::string& name) { pendingLoad_ = name; }

SceneObject* Engine::InstantiatePrefab(const std::string& prefab, Transform* parent, std::string* error) {
    auto fail = [&](std::string why) -> SceneObject* {
        if (error) *error = std::move(why);
        return nullptr;
    };
    // The name is relative to the scenes folder and has no extension: ui/panel reads
    // scenes/ui/panel.json.
    const bool safe = !prefab.empty() && prefab.front() != '/' && !HasPathPart(prefab, "..");
    if (!safe) return fail("prefab '" + prefab + "': expected a path inside the scenes folder");
    const std::string scenesRoot = JoinPath(options_.assetRoot, "scenes");
    const std::string file = JoinPath(scenesRoot, prefab + ".json");
    std::vector<SceneObject*> made;
    // A prefab can be made while an outer load is running, and the flag must then still be set
    // afterwards, so the old value is put back rather than false.
    const bool wasLoading = loading_;
    loading_ = true;
    std::string err = SceneLoader::Load(file, scenesRoot, *scene_, made);
    loading_ = wasLoading;
    // Gathered before the error is looked at, so that a load that failed midway can be taken apart
    // again; children go with their roots.
    std::vector<SceneObject*> roots;
    for (SceneObject* o : made)
        if (!o->transform().parent()) roots.push_back(o);
    hierarchyDirty_ = true;
    if (!err.empty()) {
        for (SceneObject* r : roots) DestroyNow(*r);
        return fail(err);
    }
    if (roots.empty()) return fail(file + ": the prefab has no objects");
    if (parent)
        for (SceneObject* r : roots) r->transform().SetParent(parent, false);
    if (error) error->clear();
    // Comes after the parenting, so hooks see the objects in their final place. Inside an outer
    // load no hooks run here.
    if (!wasLoading) ActivateLoaded(made);
    // A prefab may have several roots. All are put under the parent, but the caller gets only the
    // first.
    return roots.front();
}

// Persistent objects live in a scene of their own and are left alone. Systems are told once the
// scene's roots have been destroyed, and scene_ itself stays in place, so lookups from hooks still
// have a scene to search.
void Engine::UnloadScene() {
    if (!scene_) return;
    std::vector<SceneObject*> roots = scene_->roots();
    for (SceneObject* r : roots) DestroyNow(*r);
    for (EngineSystem* s : systemOrder_) s->OnSceneUnloaded();
    hierarchyDirty_ = true;
}

void Engine::DontDestroyOnLoad(SceneObject& o) {
    // Climbs to the topmost ancestor, so asking for a child keeps its whole tree. A tree must not
    // be split between scenes, because DestroyNow takes a whole subtree out of the scene of its
    // top object.
    SceneObject* root = &o;
    while (root->transform().parent()) root = &root->transform().parent()->gameObject();
    if (root->persistent_) return;
    Scene* from = root->scene();
    std::vector<SceneObject*> subtree;
    std::function<void(SceneObject&)> collect = [&](SceneObject& x) {
        subtree.push_back(&x);
        for (Transform* c : x.transform().children()) collect(c->gameObject());
    };
    collect(*root);
    for (SceneObject* x : subtree) {
        x->persistent_ = true;
        if (from && from != &persistent_) {
            // Only ownership moves from one scene to the other; the object stays at its address,
            // so pointers to it remain good.
            auto owned = from->Take(x);
            if (owned) persistent_.Adopt(std::move(owned));
        }
    }
    persistent_.AddRoot(root);
    hierarchyDirty_ = true;
}

// [SECTION] objects

SceneObject& Engine::CreateObject(std::string name, Transform* parent) {
    // A child joins its parent's scene, so an object made under a persistent one is persistent
    // too. Without a parent it goes to the current scene.
    Scene& target = parent && parent->gameObject().scene() ? *parent->gameObject().scene() : *scene_;
    SceneObject& o = target.NewObject(std::move(name), parent);
    o.persistent_ = &target == &persistent_;
    hierarchyDirty_ = true;
    return o;
}

SceneObject* Engine::Instantiate(const SceneObject& original, Transform* parent) {
    // The copy is made in two passes. The first builds the tree and notes in the table which copy
    // stands for which original, for objects and components alike; the second passes that table to
    // RemapRefs for each copied component. One pass would not do, since a component may refer to
    // an object that is copied after it.
    RemapTable table;
    std::vector<std::pair<const SceneObject*, SceneObject*>> pairs;
    std::function<SceneObject*(const SceneObject&, Transform*)> copy = [&](const SceneObject& from, Transform* under) {
        const bool wasLoading = loading_;
        loading_ = true;  // hooks run once the whole copy exists
        SceneObject& to = CreateObject(from.name, under);
        to.tag = from.tag;
        to.InitActive(from.active_);
        to.transform().localPosition = from.transform().localPosition;
        to.transform().localScale = from.transform().localScale;
        to.transform().localRotation = from.transform().localRotation;
        table[&from] = &to;
        pairs.emplace_back(&from, &to);
        for (const auto& c : from.components()) {
            if (c->destroyed_) continue;
            const ClassInfo* info = c->classInfo();
            // A component without a way to clone it is logged and left out; the rest of the object
            // is still copied.
            if (!info || !info->clone) {
                Log::Error("cannot copy component " + c->className() + " of '" + from.name + "'");
                continue;
            }
            auto made = info->clone(*c);
            Component& added = to.AddComponent(std::move(made), info);
            table[c.get()] = &added;
        }
        loading_ = wasLoading;
        for (Transform* child : from.transform().children()) copy(child->gameObject(), &to.transform());
        return &to;
    };
    SceneObject* root = copy(original, parent);
    // A copy without a parent is a root, where local values are world values, so it takes the
    // original's world position and scale. A child at x = 1 under an unscaled, unrotated parent at
    // x = 10 gives a copy at x = 11.
    if (!parent) {
        root->transform().localPosition = original.transform().position();
        root->transform().localScale = original.transform().lossyScale();
    }
    for (auto& [from, to] : pairs)
        for (const auto& c : to->components())
            if (c->classInfo()) {
                if (void* obj = c->classInfo()->cast(c.get())) c->classInfo()->RemapRefs(obj, table);
            }
    // Hooks wait until the references are remapped; run earlier, they could still follow one into
    // the original. During an outer load they do not run here.
    if (!loading_ && root->activeInHierarchy()) ActivateTree(*root);
    return root;
}

// Marks the whole subtree at once but frees nothing until ProcessDestroys, so code still running
// in this frame can go on using its pointers. Only the top object is queued, because DestroyNow
// takes the subtree along. Asking again for a marked object changes nothing.
void Engine::Destroy(SceneObject& o) {
    if (o.destroyRequested_) return;
    std::function<void(SceneObject&)> mark = [&](SceneObject& x) {
        x.destroyRequested_ = true;
        for (auto& c : x.components_) c->destroyed_ = true;
        SceneObject::ShapeChanged();
        for (Transform* t : x.transform().children()) mark(t->gameObject());
    };
    mark(o);
    pendingDestroyObjects_.push_back(&o);
}

void Engine::Destroy(Component& c) {
    if (c.destroyed_) return;
    c.destroyed_ = true;
    // Results kept by earlier lookups may include this component, so they are outdated from the
    // moment it is marked.
    SceneObject::ShapeChanged();
    pendingDestroyComponents_.push_back(&c);
}

void Engine::DestroyNow(SceneObject& o) {
    // Hooks first, for the whole subtree, then the objects go.
    std::vector<SceneObject*> subtree;
    std::function<void(SceneObject&)> collect = [&](SceneObject& x) {
        subtree.push_back(&x);
        for (Transform* c : x.transform().children()) collect(c->gameObject());
    };
    collect(o);
    // Each enabled component in the subtree gets OnDisable before the first OnDestroy runs, and
    // nothing is freed until both passes are over. An OnDestroy hook can therefore still read its
    // parent, siblings and children.
    for (SceneObject* x : subtree) {
        x->destroyRequested_ = true;
        SceneObject::ShapeChanged();
        for (auto& c : x->components_) {
            c->destroyed_ = true;
            if (c->hookEnabled_) {
                // Cleared before the call, so a hook that switches its own component off does not
                // get a second OnDisable through Deactivate.
                c->hookEnabled_ = false;
                if (c->hasHook(Hook::Disable)) c->OnDisable();
            }
        }
        // A disable hook may have looked components up before the later ones were marked.
        SceneObject::ShapeChanged();
    }
    for (SceneObject* x : subtree)
        for (auto& c : x->components_) {
            routines_.StopAll(c.get());
            // OnDestroy pairs with OnCreate: a component that was never activated gets neither.
            if (c->created_ && c->hasHook(Hook::Destroy)) c->OnDestroy();
        }
    // Unhooks the top object from a parent that lives on, which would otherwise keep a pointer to
    // a freed child.
    o.transform().Detach();
    Scene* from = o.scene();
    // The list has parents before their children, so walking it backwards frees each child before
    // its parent.
    for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) {
        if (!from) break;
        auto owned = from->Take(*it);
        owned.reset();  // ends every Ref to it and its components
    }
    hierarchyDirty_ = true;
}

void Engine::DestroyComponentNow(Component& c) {
    if (c.hookEnabled_) {
        c.hookEnabled_ = false;
        if (c.hasHook(Hook::Disable)) c.OnDisable();
    }
    routines_.StopAll(&c);
    if (c.created_ && c.hasHook(Hook::Destroy)) c.OnDestroy();
    auto& list = c.owner_->components_;
    // Looked up only now, since the hooks above may have added components and moved the entries.
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == &c; });
    if (it != list.end()) {
        (*it)->EndLifetime();
        // Frees the component; c must not be used after this.
        list.erase(it);
        SceneObject::ShapeChanged();
    }
    hierarchyDirty_ = true;
}

SceneObject* Engine::FindWithTag(std::string_view tag) const {
    // The first active, living object with the tag stays the same while no tag, no active flag
    // and nothing of the trees' shape (objects made, destroyed, moved, reordered) has changed.
    const unsigned long long version = SceneObject::searchVersion();
    const auto search = [&] {
        // The current scene is searched before the persistent set, so its object wins when both
        // have the tag.
        SceneObject* o = scene_->FindWithTag(tag);
        return o ? o : persistent_.FindWithTag(tag);
    };
    for (KeptTag& k : keptTags_)
        if (k.tag == tag) {
            // A null result is kept too, so a tag that no object has is also searched for only
            // once per version.
            if (k.version != version) {
                k.found = search();
                k.version = version;
            }
            return k.found;
        }
    SceneObject* found = search();
    constexpr size_t kKeptTags = 8;  // the few tags code asks for again and again
    // Nothing is evicted: the first eight tags asked for keep their places, and a ninth is
    // searched for on each call.
    if (keptTags_.size() < kKeptTags) keptTags_.push_back({std::string(tag), version, found});
    return found;
}

std::vector<SceneObject*> Engine::FindAllWithTag(std::string_view tag) const {
    std::vector<SceneObject*> out;
    scene_->FindAllWithTag(tag, out);
    persistent_.FindAllWithTag(tag, out);
    return out;
}

SceneObject* Engine::FindWithTag(const char* tag) const { return FindWithTag(std::string_view(tag)); }
SceneObject* Engine::FindByName(const char* name) const { return FindByName(std::string_view(name)); }
SceneObject* Engine::FindByName(const std::string& name) const { return FindByName(std::string_view(name)); }

SceneObject* Engine::FindByName(std::string_view name) const {
    if (SceneObject* o = scene_->FindByName(name)) return o;
    return persistent_.FindByName(name);
}

void Engine::ForEachObject(const std::function<void(SceneObject&)>& fn) const {
    // Persistent objects come first here, while the find functions start with the current scene.
    persistent_.ForEach(fn);
    scene_->ForEach(fn);
}

void Engine::ForEachObjectLooking(const std::function<void(SceneObject&)>& fn) const {
    persistent_.ForEachLooking(fn);
    scene_->ForEachLooking(fn);
}

// [SECTION] hooks

void Engine::ComponentAdded(Component& c) {
    // Counts up from 1, which leaves 0 free to stand for an empty reference in the sort of
    // RunFirstFrames.
    c.creationOrder_ = ++creationCounter_;
    hierarchyDirty_ = true;
    if (!loading_ && c.owner_->activeInHierarchy()) Activate(c);
}

// Takes a component as far as its state allows and may be called again at any time. OnCreate runs
// once in its life, OnEnable only when it is not already switched on. A disabled component on an
// active object still gets OnCreate, but no OnEnable.
void Engine::Activate(Component& c) {
    if (c.destroyed_ || !c.owner_->activeInHierarchy()) return;
    if (!c.created_) {
        // Set before the call because the hook can lead back here. If OnCreate calls
        // SetEnabled(false) and then SetEnabled(true), the inner call goes straight to OnEnable,
        // and the outer one stops at the test of hookEnabled_ below.
        c.created_ = true;
        if (c.hasHook(Hook::Create)) c.OnCreate();
    }
    // OnCreate may have switched things off or destroyed the object.
    if (c.destroyed_ || !c.enabled_ || c.hookEnabled_ || !c.owner_->activeInHierarchy()) return;
    c.hookEnabled_ = true;
    if (c.hasHook(Hook::Enable)) c.OnEnable();
    // A component switched off and on again before its first frame is queued twice; RunFirstFrames
    // passes over the second entry.
    if (!c.firstFrameDone_) pendingFirstFrame_.push_back(&c);
}

void Engine::Deactivate(Component& c, bool stopRoutines) {
    // Comes before the early return, because a component disabled through SetEnabled keeps its
    // routines running and they still have to end when DeactivateTree reaches it.
    if (stopRoutines) routines_.StopAll(&c);
    if (!c.hookEnabled_) return;
    c.hookEnabled_ = false;
    if (c.hasHook(Hook::Disable)) c.OnDisable();
}

// Goes from the top down: an object's components come before those of its children. A child that
// is switched off itself stays off with everything below it.
void Engine::ActivateTree(SceneObject& root) {
    if (!root.activeInHierarchy()) return;
    // Copies: hooks may add components or children.
    std::vector<Component*> comps;
    for (auto& c : root.components_) comps.push_back(c.get());
    for (Component* c : comps) Activate(*c);
    const auto kids = root.transform().children();
    for (Transform* t : kids)
        if (t->gameObject().activeSelf()) ActivateTree(t->gameObject());
}

void Engine::DeactivateTree(SceneObject& root) {
    std::vector<Component*> comps;
    for (auto& c : root.components_) comps.push_back(c.get());
    for (Component* c : comps) Deactivate(*c, /*stopRoutines=*/true);
    const auto kids = root.transform().children();
    for (Transform* t : kids)
        if (t->gameObject().activeSelf()) DeactivateTree(t->gameObject());
}

void Engine::ActivateLoaded(const std::vector<SceneObject*>& objects) {
    // Every object exists now; hooks run object by object in file order.
    std::vector<Ref<SceneObject>> refs(objects.begin(), objects.end());
    // A hook may free an object that is still to come. Its Ref then gives null and the object is
    // passed over.
    for (auto& r : refs) {
        SceneObject* o = r.get();
        if (!o || o->destroyRequested_ || !o->activeInHierarchy()) continue;
        std::vector<Component*> comps;
        for (auto& c : o->components_) comps.push_back(c.get());
        for (Component* c : comps) Activate(*c);
    }
}

// [SECTION] frame

void Engine::Frame(double unscaledSeconds, const std::vector<InputEvent>& events) {
    // The order of the steps matters. Input is taken before any hook can read it, first frames
    // come before frame hooks so that a new component gets OnFirstFrame ahead of its first
    // OnFrame, and destroys wait until hooks, routines, animators and contacts are done with the
    // objects.
    ++frames_;
    clock_.unscaledDelta = static_cast<float>(unscaledSeconds);
    // Only the scaled values follow clock_.scale: a frame of 0.02 s at scale 0.5 gives a delta of
    // 0.01 and an unscaledDelta of 0.02. At scale 0 the scaled time stands still while the
    // unscaled time goes on.
    clock_.delta = static_cast<float>(unscaledSeconds * clock_.scale);
    clock_.unscaledTime += unscaledSeconds;
    clock_.time += unscaledSeconds * clock_.scale;
    ++clock_.frames;
    Reached(FrameStep::InputSnapshot);
    input_.BeginFrame(events);
    RunStep(FrameStep::Services);
    RunStep(FrameStep::PointerEvents);
    Reached(FrameStep::FirstFrames);
    RunFirstFrames();
    Reached(FrameStep::FrameHooks);
    RunFrameHooks();
    Reached(FrameStep::Routines);
    routines_.Step();
    RunStep(FrameStep::Animators);
    RunStep(FrameStep::TriggerContacts);
    Reached(FrameStep::DestroysAndSceneLoad);
    ProcessDestroys();
    // Follows the destroys, so objects marked during this frame are dealt with before their scene
    // is unloaded.
    ProcessSceneLoad();
    RunStep(FrameStep::Draw);  // the platform draws after the frame; headless draws nothing
    RunStep(FrameStep::Audio);
}

void Engine::RunStep(FrameStep step) {
    EngineSystem* s = stepSystems_[static_cast<int>(step)];
    // The observer hears of the step before it runs, and gets null when no system holds it.
    if (stepObserver_) stepObserver_(step, s);
    if (s) s->RunStep();
}

EngineSystem* Engine::SystemAt(FrameStep step) const {
    return step == FrameStep::None ? nullptr : stepSystems_[static_cast<int>(step)];
}

void Engine::AddSystem(std::type_index type, std::unique_ptr<EngineSystem> system, FrameStep step) {
    if (step != FrameStep::None) {
        EngineSystem*& slot = stepSystems_[static_cast<int>(step)];
        if (slot) {
            // Two systems at one step would run in first-use order again: the later one gets none.
            Log::Error(std::string("two systems claim the frame step ") + FrameStepName(step) +
                       "; the later one runs at none");
            step = FrameStep::None;
        } else {
            slot = system.get();
        }
    }
    // systems() keeps the steps' order whatever order the systems were first used in.
    size_t at = systemOrder_.size();
    // The new system goes in front of the first one with a higher step value. When there is none,
    // or when it has no step of its own, it goes to the end.
    if (step != FrameStep::None)
        for (size_t i = 0; i < systemSteps_.size(); ++i)
            if (static_cast<int>(systemSteps_[i]) > static_cast<int>(step)) {
                at = i;
                break;
            }
    // The two lists run in parallel: one index describes the same system in both, so both inserts
    // must use the same position.
    systemOrder_.insert(systemOrder_.begin() + static_cast<std::ptrdiff_t>(at), system.get());
    systemSteps_.insert(systemSteps_.begin() + static_cast<std::ptrdiff_t>(at), step);
    // Ownership moves last, as the lines above still need the raw pointer. The type must not be in
    // the map yet, because emplace would not store a second system for it.
    systems_.emplace(type, std::move(system));
}

const char* FrameStepName(FrameStep step) {
    switch (step) {
        case FrameStep::InputSnapshot: return "input snapshot";
        case FrameStep::Services: return "services";
        case FrameStep::PointerEvents: return "pointer events";
        case FrameStep::FirstFrames: return "first frames";
        case FrameStep::FrameHooks: return "frame hooks";
        case FrameStep::Routines: return "routines";
        case FrameStep::Animators: return "animators";
        case FrameStep::TriggerContacts: return "trigger contacts";
        case FrameStep::DestroysAndSceneLoad: return "destroys and scene load";
        case FrameStep::Draw: return "draw";
        case FrameStep::Audio: return "audio";
        case FrameStep::None: break;
    }
    return "none";
}

void Engine::RunFirstFrames() {
    if (pendingFirstFrame_.empty()) return;  // most frames: nothing new
    std::vector<Ref<Component>> pending;
    // Swapped out first, since OnFirstFrame may create components that queue themselves. Those
    // wait for the next frame.
    pending.swap(pendingFirstFrame_);
    // Creation orders are unique; empty references are skipped below, in whatever order.
    SortValues(pending, [](const Ref<Component>& a, const Ref<Component>& b) {
        const long long oa = a ? a->creationOrder_ : 0, ob = b ? b->creationOrder_ : 0;
        return oa < ob;
    });
    for (auto& r : pending) {
        Component* c = r.get();
        if (!c || c->destroyed_ || c->firstFrameDone_) continue;
        // Leaving the queue loses nothing: Activate queues the component again as long as
        // firstFrameDone_ is unset.
        if (!c->isActiveAndEnabled()) continue;  // waits until it is enabled again
        c->firstFrameDone_ = true;
        if (c->hasHook(Hook::FirstFrame)) c->OnFirstFrame();
    }
}

void Engine::RebuildFrameList() {
    frameList_.clear();
    // Whether a component is enabled is not asked here but on each walk in RunFrameHooks, so
    // SetEnabled needs no rebuild. Persistent objects come first, and so do their frame hooks.
    ForEachObjectLooking([&](SceneObject& o) {
        for (auto& c : o.components_)
            if (c->hasHook(Hook::Frame)) frameList_.push_back(c.get());
    });
    hierarchyDirty_ = false;
}

void Engine::RunFrameHooks() {
    if (hierarchyDirty_) RebuildFrameList();
    // Destroys wait for step 8, so every pointer in the list stays valid through this step;
    // objects made during it are not in the list and start next frame. A hook that changes the
    // hierarchy only marks it: the list is rebuilt here, at the next frame's start, never
    // during the walk, so the walk needs no copy.
    for (Component* c : frameList_) {
        // A component enabled after this frame's first-frame step has firstFrameDone_ unset and is
        // skipped, so OnFrame cannot come before OnFirstFrame.
        if (c->destroyed_ || !c->firstFrameDone_ || !c->hookEnabled_) continue;
        c->OnFrame();
    }
}

// Each round swaps the queues out, so requests made by its hooks land in the next round. After 64
// rounds the rest stays queued for the next frame, which keeps hooks that go on asking from
// holding this one up forever.
void Engine::ProcessDestroys() {
    // A destroy hook may ask for more destroys: keep going until none are left.
    for (int rounds = 0; rounds < 64 && (!pendingDestroyObjects_.empty() || !pendingDestroyComponents_.empty());
         ++rounds) {
        std::vector<Ref<Component>> comps;
        comps.swap(pendingDestroyComponents_);
        for (auto& r : comps)
            if (Component* c = r.get()) DestroyComponentNow(*c);
        std::vector<Ref<SceneObject>> objs;
        objs.swap(pendingDestroyObjects_);
        // Destroying one object can take a later entry with it. If a parent and then its child are
        // queued, the child's Ref is already empty when its turn comes.
        for (auto& r : objs)
            if (SceneObject* o = r.get()) DestroyNow(*o);
    }
    routines_.Sweep();
}

void Engine::ProcessSceneLoad() {
    if (!pendingLoad_) return;
    // Copied and cleared before the load, so a hook that calls LoadScene while it runs queues
    // another load for the next frame instead of having its request wiped.
    const std::string name = *pendingLoad_;
    pendingLoad_.reset();
    auto err = LoadSceneNow(name);
    if (!err.empty()) {
        Log::Error(err);
        loadError_ = err;
    }
}

namespace SceneManager {
// Returns before the scene has changed; the switch comes late in the frame.
void LoadScene(const std::string& name) { Engine::Current().LoadScene(name); }
std::string activeSceneName() { return Engine::Current().sceneName(); }
}  // namespace SceneManager
