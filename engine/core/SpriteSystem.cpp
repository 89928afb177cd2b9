#include "engine/core/SpriteSystem.h"

#include <algorithm>

#include "engine/core/Camera.h"
#include "engine/core/SceneObject.h"
#include "engine/core/SpriteRenderer.h"

void SpriteSystem::Add(SpriteRenderer& r) {
    if (std::find(renderers_.begin(), renderers_.end(), &r) == renderers_.end()) renderers_.emplace_back(&r);
}

void SpriteSystem::OnSceneUnloaded() {
    std::erase_if(renderers_, [](const Ref<SpriteRenderer>& r) { return !r; });
}

std::vector<SpriteRenderer*> SpriteSystem::InDrawOrder() {
    std::erase_if(renderers_, [](const Ref<SpriteRenderer>& r) { return !r; });
    std::vector<SpriteRenderer*> out;
    out.reserve(renderers_.size());
    for (auto& r : renderers_)
        if (SpriteRenderer* s = r.get(); s->isActiveAndEnabled() && !s->gameObject().destroyRequested()) out.push_back(s);
    std::stable_sort(out.begin(), out.end(), [](SpriteRenderer* a, SpriteRenderer* b) {
        if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
        return a->transform().position().z > b->transform().position().z;
    });
    return out;
}

std::optional<Rect> SpriteSystem::ScreenRectOf(const SceneObject& o) {
    auto* r = o.GetComponent<SpriteRenderer>();
    Camera* cam = Camera::main();
    if (!r || !cam || !r->isActiveAndEnabled()) return std::nullopt;
    const Rect w = r->worldRect();
    const Vec2 a = cam->WorldToScreenPoint({w.x, w.y, 0});
    const Vec2 b = cam->WorldToScreenPoint({w.x + w.w, w.y + w.h, 0});
    return Rect{std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}
