#include "engine/core/ScreenLocate.h"

#include <algorithm>

#include "engine/core/Engine.h"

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
}  // namespace

std::optional<Vec2> LocateObject(Engine& engine, const std::string& name) {
    std::optional<Vec2> found, throughChildren;
    // The search only looks, so the walk need not copy each object's children.
    engine.ForEachObjectLooking([&](SceneObject& o) {
        if (found || o.name != name || !o.activeInHierarchy() || o.destroyRequested()) return;
        if (auto r = RectOf(engine, o)) found = r->Center();
        else if (!throughChildren)
            if (auto c = RectOfPictures(engine, o)) throughChildren = c->Center();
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
