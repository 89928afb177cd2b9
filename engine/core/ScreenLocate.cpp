#include "engine/core/ScreenLocate.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"

namespace {
std::optional<Rect> RectOf(Engine& engine, const SceneObject& o) {
    for (EngineSystem* s : engine.systems())
        if (auto r = s->ScreenRectOf(o)) return r;
    return std::nullopt;
}

// An object that is only a collider or a holder shows through its children's pictures: the
// rectangle around those of them that are on screen.
std::optional<Rect> RectOfPictures(Engine& engine, const SceneObject& o) {
    std::optional<Rect> all;
    for (const Transform* t : o.transform().children()) {
        const SceneObject& child = t->gameObject();
        if (!child.activeInHierarchy() || child.destroyRequested()) continue;
        auto r = RectOf(engine, child);
        if (!r) r = RectOfPictures(engine, child);
        if (!r) continue;
        if (!all) {
            all = r;
            continue;
        }
        const float x0 = std::min(all->x, r->x), y0 = std::min(all->y, r->y);
        const float x1 = std::max(all->x + all->w, r->x + r->w), y1 = std::max(all->y + all->h, r->y + r->h);
        all = Rect{x0, y0, x1 - x0, y1 - y0};
    }
    return all;
}

// The objects in ForEachObjectLooking's order (the persistent set, then the scene, each tree
// depth first) until `visit` says the search is over; it only looks.
template <class Visit>
bool WalkUntil(SceneObject& o, Visit& visit) {
    if (visit(o)) return true;
    for (Transform* t : o.transform().children())
        if (WalkUntil(t->gameObject(), visit)) return true;
    return false;
}
template <class Visit>
void WalkUntil(Engine& engine, Visit visit) {
    for (Scene* s : {&engine.persistent(), &engine.scene()})
        for (SceneObject* r : s->roots())
            if (WalkUntil(*r, visit)) return;
}
}  // namespace

std::optional<Vec2> LocateObject(Engine& engine, const std::string& name) {
    std::optional<Vec2> found, throughChildren;
    // The first object of the name with a picture of its own ends the search: nothing after it
    // can change the answer.
    WalkUntil(engine, [&](SceneObject& o) {
        if (o.name != name || !o.activeInHierarchy() || o.destroyRequested()) return false;
        if (auto r = RectOf(engine, o)) {
            found = r->Center();
            return true;
        }
        if (!throughChildren)
            if (auto c = RectOfPictures(engine, o)) throughChildren = c->Center();
        return false;
    });
    // An object with a picture of its own wins over one of the same name shown by its children.
    return found ? found : throughChildren;
}

std::optional<Vec2> LocateText(Engine& engine, const std::string& text) {
    for (EngineSystem* s : engine.systems())
        if (SceneObject* o = s->FindShowingText(text))
            for (EngineSystem* s2 : engine.systems())
                if (auto r = s2->ScreenRectOf(*o)) return r->Center();
    return std::nullopt;
}
