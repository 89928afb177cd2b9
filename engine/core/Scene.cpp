/*
 * Keeps a scene's objects and walks their hierarchy. objects_ owns each object in a flat list,
 * while roots_ and the transforms' children hold plain pointers that give the order of the walks.
 * The searches go depth first and pass over objects already asked to be destroyed. Changes to
 * ownership or roots call SceneObject::ShapeChanged.
 */
#include "engine/core/Scene.h"

#include <algorithm>

#include "engine/core/SceneObject.h"

Scene::~Scene() {
    SceneObject::ShapeChanged();
    // Children point at parents: drop the links before the objects go.
    for (auto& o : objects_) {
        o->transform().children_.clear();
        o->transform().parent_ = nullptr;
    }
}

// The object goes either into roots_ or under its parent, not both, so a walk meets it once. The
// reference stays good when objects_ grows, because the list holds pointers.
SceneObject& Scene::NewObject(std::string objectName, Transform* parent) {
    auto o = std::make_unique<SceneObject>(std::move(objectName));
    SceneObject* raw = o.get();
    raw->scene_ = this;
    objects_.push_back(std::move(o));
    SceneObject::ShapeChanged();
    if (parent) {
        raw->transform().parent_ = parent;
        parent->children_.push_back(&raw->transform());
    } else {
        roots_.push_back(raw);
    }
    return *raw;
}

namespace {
// The children are read after fn runs, so ones it adds to `o` are visited too. Objects in a copied
// list must not be freed before the walk reaches them.
void Walk(SceneObject& o, const std::function<void(SceneObject&)>& fn) {
    fn(o);
    // Copy: a callback may reparent.
    const auto kids = o.transform().children();
    for (Transform* t : kids) Walk(t->gameObject(), fn);
}

void VisitLooking(SceneObject& o, const std::function<void(SceneObject&)>& fn) {
    fn(o);
    for (Transform* t : o.transform().children()) VisitLooking(t->gameObject(), fn);
}

// The first object in ForEach's order that `is` picks (which only looks).
template <class Pick>
SceneObject* FirstPicked(SceneObject& o, const Pick& is) {
    if (is(o)) return &o;
    for (Transform* t : o.transform().children())
        if (SceneObject* found = FirstPicked(t->gameObject(), is)) return found;
    return nullptr;
}
template <class Pick>
SceneObject* FirstPicked(const std::vector<SceneObject*>& roots, const Pick& is) {
    for (SceneObject* r : roots)
        if (SceneObject* found = FirstPicked(*r, is)) return found;
    return nullptr;
}
}  // namespace

void Scene::ForEach(const std::function<void(SceneObject&)>& fn) const {
    const auto roots = roots_;
    for (SceneObject* r : roots) Walk(*r, fn);
}

void Scene::ForEachLooking(const std::function<void(SceneObject&)>& fn) const {
    for (SceneObject* r : roots_) VisitLooking(*r, fn);
}

// Inactive objects are found as well, unlike in the searches by tag.
SceneObject* Scene::FindByName(std::string_view objectName) const {
    return FirstPicked(roots_, [&](const SceneObject& o) { return o.name == objectName && !o.destroyRequested(); });
}

SceneObject* Scene::FindWithTag(std::string_view tag) const {
    return FirstPicked(roots_,
                 [&](const SceneObject& o) { return o.tag == tag && o.activeInHierarchy() && !o.destroyRequested(); });
}

// Appends to `out` without clearing it.
void Scene::FindAllWithTag(std::string_view tag, std::vector<SceneObject*>& out) const {
    ForEachLooking([&](SceneObject& o) {
        if (o.tag == tag && o.activeInHierarchy() && !o.destroyRequested()) out.push_back(&o);
    });
}

// Gives up ownership, or returns null when the scene doesn't own `o`. Its scene_ and its parent
// and child links stay as they were.
std::unique_ptr<SceneObject> Scene::Take(SceneObject* o) {
    auto it = std::find_if(objects_.begin(), objects_.end(), [&](const auto& p) { return p.get() == o; });
    if (it == objects_.end()) return nullptr;
    SceneObject::ShapeChanged();
    std::unique_ptr<SceneObject> out = std::move(*it);
    objects_.erase(it);
    RemoveRoot(o);
    return out;
}

// Doesn't touch roots_: an object without a parent also needs AddRoot to be reached by the walks.
void Scene::Adopt(std::unique_ptr<SceneObject> o) {
    SceneObject::ShapeChanged();
    o->scene_ = this;
    objects_.push_back(std::move(o));
}

void Scene::RemoveRoot(SceneObject* o) {
    SceneObject::ShapeChanged();
    std::erase(roots_, o);
}

void Scene::AddRoot(SceneObject* o, int index) {
    // Removing first prevents duplicates and means `index` counts the remaining roots: with A, B,
    // C, moving A to 1 gives B, A, C.
    RemoveRoot(o);
    if (index < 0 || index >= static_cast<int>(roots_.size())) roots_.push_back(o);
    else roots_.insert(roots_.begin() + index, o);
}
