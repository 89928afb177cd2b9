/*
 * Turns the registered sprite renderers into a back-to-front draw list and reports where a
 * renderer's picture falls on screen. Renderers enter through Add and stay listed while disabled;
 * InDrawOrder filters them on every call and drops dead references. The sorted result is kept with
 * the keys it came from, and DumpWorld walks that same list, asking ScreenRectOf for each
 * rectangle.
 */
#include "engine/core/SpriteSystem.h"

#include <algorithm>
#include <cstring>

#include "engine/core/Camera.h"
#include "engine/core/Input.h"
#include "engine/core/PointerSort.h"
#include "engine/core/SceneObject.h"
#include "engine/core/SpriteRenderer.h"

// A renderer added again keeps its first place, which decides ties in the stable sort below.
void SpriteSystem::Add(SpriteRenderer& r) {
    if (std::find(renderers_.begin(), renderers_.end(), &r) == renderers_.end()) renderers_.emplace_back(&r);
}

void SpriteSystem::OnSceneUnloaded() {
    std::erase_if(renderers_, [](const Ref<SpriteRenderer>& r) { return !r; });
}

std::vector<SpriteRenderer*> SpriteSystem::InDrawOrder() {
    // With the dead references gone first, the loop below can use each pointer without a null
    // check.
    std::erase_if(renderers_, [](const Ref<SpriteRenderer>& r) { return !r; });
    // Drawn every frame, and the pictures seldom change places: sorted again only when the shown
    // renderers or their keys changed.
    keysNow_.clear();
    for (auto& r : renderers_)
        if (SpriteRenderer* s = r.get(); s->isActiveAndEnabled() && !s->gameObject().destroyRequested()) {
            const float z = s->transform().position().z;
            uint32_t bits;
            // Compared as bits, a NaN z still equals itself and does not force a sort on every
            // call; 0 and -0 differ, which only costs a sort.
            std::memcpy(&bits, &z, sizeof bits);
            keysNow_.push_back({s, s->sortingOrder, bits});
        }
    const auto same = [](const SortKey& a, const SortKey& b) {
        return a.renderer == b.renderer && a.sortingOrder == b.sortingOrder && a.zBits == b.zBits;
    };
    // The old keys may point to destroyed renderers, but they are only compared, not dereferenced;
    // order_ is returned only when it matches the live list.
    if (orderKept_ && std::equal(keysNow_.begin(), keysNow_.end(), keys_.begin(), keys_.end(), same)) return order_;
    std::swap(keys_, keysNow_);
    order_.clear();
    for (const SortKey& k : keys_) order_.push_back(k.renderer);
    StableSortBy(order_, [](SpriteRenderer* a, SpriteRenderer* b) {
        if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
        return a->transform().position().z > b->transform().position().z;
    });
    orderKept_ = true;
    return order_;
}

std::optional<Rect> SpriteSystem::ScreenRectOf(const SceneObject& o) {
    auto* r = o.GetComponent<SpriteRenderer>();
    Camera* cam = Camera::main();
    if (!r || !cam || !r->isActiveAndEnabled()) return std::nullopt;
    const Rect w = r->worldRect();
    const Vec2 a = cam->WorldToScreenPoint({w.x, w.y, 0});
    const Vec2 b = cam->WorldToScreenPoint({w.x + w.w, w.y + w.h, 0});
    // Min and abs give a proper rectangle whichever way the screen axes run: corners at (100, 300)
    // and (180, 220) become x 100, y 220, 80 by 80.
    return Rect{std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

#ifndef __EMSCRIPTEN__  // the dumps are the desktop program's (--dump-ui, the bot)
void SpriteSystem::DumpWorld(nlohmann::json& out) {
    Engine* engine = Engine::TryCurrent();
    for (SpriteRenderer* r : InDrawOrder()) {
        if (r->color.a <= 0 || !r->hadFirstFrame()) continue;  // drawn neither
        const SceneObject& o = r->gameObject();
        const auto screen = ScreenRectOf(o);
        if (!screen) continue;
        const Vec2 corner = Screen::ScreenToReference({screen->x, screen->y});
        const float k = Screen::ReferenceScale();
        const Rect ref{corner.x, corner.y, screen->w / k, screen->h / k};
        // Only pictures wholly outside the reference screen are skipped; one that overlaps or
        // touches an edge is listed.
        if (ref.x > Screen::ReferenceWidth() || ref.y > Screen::kReferenceHeight || ref.x + ref.w < 0 ||
            ref.y + ref.h < 0)
            continue;
        std::string path = o.name;
        for (const Transform* t = o.transform().parent(); t; t = t->parent()) path = t->gameObject().name + "/" + path;
        bool touches = false;
        if (engine)
            for (EngineSystem* s : engine->systems()) touches = touches || s->TakesTouches(o);
        // The fields of a UI element keep their meaning: a world picture shows no text and takes
        // no pointer hits of the UI; "world" and "takesTouches" are its own.
        out.push_back({{"name", o.name},
                       {"path", path},
                       {"text", ""},
                       {"rect", {ref.x, ref.y, ref.w, ref.h}},
                       {"interactable", false},
                       {"takesHits", false},
                       {"world", true},
                       {"takesTouches", touches}});
    }
}
#endif
