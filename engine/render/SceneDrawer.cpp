#include "engine/render/SceneDrawer.h"

#include <cmath>

#include "engine/core/Camera.h"
#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/SpriteSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Font.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/UiSystem.h"
#if SMITHY_HAS_PHYSICS
#include "engine/physics/ParticleSystem.h"
#endif

namespace {
Color Mul(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }
}  // namespace

Rect SceneDrawer::Viewport() {
    const float s = Screen::ReferenceScale();
    const Vec2 o = Screen::ReferenceToScreen({0, 0});
    return {o.x, o.y, Screen::kReferenceWidth * s, Screen::kReferenceHeight * s};
}

void SceneDrawer::Build(Engine& engine, DrawList& out) {
    out.Clear();
    Camera* cam = Camera::main();
    clearColor_ = cam ? cam->backgroundColor : Color{0.12f, 0.10f, 0.09f, 1};
    DrawWorld(engine, out);
    DrawParticles(engine, out);
    if (auto* ui = engine.FindSystem<UiSystem>())
        for (Canvas* c : ui->CanvasesInDrawOrder()) DrawCanvas(*c, out);
}

void SceneDrawer::DrawWorld(Engine& engine, DrawList& out) {
    auto* sprites = engine.FindSystem<SpriteSystem>();
    Camera* cam = Camera::main();
    if (!sprites || !cam) return;
    for (SpriteRenderer* r : sprites->InDrawOrder()) {
        const AtlasRegion& reg = r->sprite ? atlas_.Picture(r->sprite->file.string()) : atlas_.white();
        const Vec2 size = r->worldSize();
        const Vec3 p = r->transform().position();
        const float rad = r->transform().rotation() * 3.14159265f / 180.0f;
        const float cs = std::cos(rad), sn = std::sin(rad);
        const Vec2 local[4] = {{-size.x * r->pivot.x, -size.y * r->pivot.y},
                               {size.x * (1 - r->pivot.x), -size.y * r->pivot.y},
                               {size.x * (1 - r->pivot.x), size.y * (1 - r->pivot.y)},
                               {-size.x * r->pivot.x, size.y * (1 - r->pivot.y)}};
        Vec2 corners[4];
        for (int i = 0; i < 4; ++i) {
            const Vec2 w{p.x + local[i].x * cs - local[i].y * sn, p.y + local[i].x * sn + local[i].y * cs};
            corners[i] = cam->WorldToScreenPoint({w.x, w.y, 0});
        }
        float u0 = reg.u0, u1 = reg.u1, v0 = reg.v0, v1 = reg.v1;
        if (r->flipX) std::swap(u0, u1);
        if (r->flipY) std::swap(v0, v1);
        const Vec2 uv[4] = {{u0, v1}, {u1, v1}, {u1, v0}, {u0, v0}};
        out.AddQuad(reg.page, corners, uv, r->color);
    }
}

#if SMITHY_HAS_PHYSICS
void SceneDrawer::DrawParticles(Engine& engine, DrawList& out) {
    Camera* cam = Camera::main();
    if (!cam) return;
    engine.ForEachObject([&](SceneObject& o) {
        if (!o.activeInHierarchy() || o.destroyRequested()) return;
        for (ParticleSystem* ps : o.GetComponents<ParticleSystem>()) {
            if (!ps->isActiveAndEnabled() || ps->particles().empty()) continue;
            const AtlasRegion& reg = ps->sprite ? atlas_.Picture(ps->sprite->file.string()) : atlas_.white();
            for (const Particle& p : ps->particles()) {
                const float h = p.size / 2;
                if (h <= 0) continue;
                const Vec2 a = cam->WorldToScreenPoint({p.position.x - h, p.position.y - h, 0});
                const Vec2 b = cam->WorldToScreenPoint({p.position.x + h, p.position.y + h, 0});
                out.AddRect(reg.page, {a.x, a.y, b.x - a.x, b.y - a.y}, reg.u0, reg.v0, reg.u1, reg.v1, p.color);
            }
        }
    });
}
#else
void SceneDrawer::DrawParticles(Engine&, DrawList&) {}  // this build has no particle layer
#endif

void SceneDrawer::DrawCanvas(Canvas& canvas, DrawList& out) {
    UiSystem::ForEachElement(canvas, [&](SceneObject& o) { DrawElement(o, out); });
}

void SceneDrawer::DrawElement(SceneObject& o, DrawList& out) {
    auto* rt = o.GetComponent<RectTransform>();
    if (!rt) return;
    for (const auto& c : o.components()) {
        if (!c->isActiveAndEnabled()) continue;
        if (auto* img = dynamic_cast<const Image*>(c.get())) {
            const AtlasRegion& reg = img->sprite ? atlas_.Picture(img->sprite->file.string()) : atlas_.white();
            Rect r = rt->ScreenRect();
            const float fill = Clamp01(img->fillAmount);
            if (fill <= 0) continue;
            r.w *= fill;
            out.AddRect(reg.page, r, reg.u0, reg.v0, Lerp(reg.u0, reg.u1, fill), reg.v1, img->drawColor());
        } else if (auto* label = dynamic_cast<const TextLabel*>(c.get())) {
            DrawLabel(*label, out);
        } else if (auto* field = dynamic_cast<const InputField*>(c.get()); field && field->caretVisible()) {
            // The caret: a bar after the last character of the field's label (or at its start).
            const TextLabel* l = field->textComponent.get();
            if (!l) l = o.GetComponentInChildren<TextLabel>();
            if (!l || !l->gameObject().GetComponent<RectTransform>()) continue;
            auto* lrt = l->gameObject().GetComponent<RectTransform>();
            const Rect lr = lrt->ScreenRect();
            const Vec2 sz = lrt->size();
            const float k = sz.x > 0 ? lr.w / sz.x : Screen::ReferenceScale();
            const auto& lay = l->layout();
            const float h = l->shownFontSize() * 1.1f;
            float x = 0, y = (sz.y - h) / 2;
            if (HorizontalOf(l->alignment) == 1) x = sz.x / 2;
            else if (HorizontalOf(l->alignment) == 2) x = sz.x;
            if (!lay.glyphs.empty()) {
                const auto& g = lay.glyphs.back();
                x = g.quad.x + g.quad.w + 2;
            }
            const AtlasRegion& w = atlas_.white();
            out.AddRect(w.page, {lr.x + x * k, lr.y + y * k, std::max(2.0f, 3 * k), h * k}, w.u0, w.v0, w.u1, w.v1, l->color);
        }
    }
}

const AtlasRegion& SceneDrawer::FontRegion(bool bold) {
    const Font& f = Font::Get(bold);
    if (f.atlasFile.empty()) return atlas_.white();  // the stand-in font draws boxes
    return atlas_.Picture(f.atlasFile);
}

void SceneDrawer::DrawLabel(const TextLabel& label, DrawList& out) {
    auto* rt = label.gameObject().GetComponent<RectTransform>();
    if (!rt) return;
    const TextLayout& lay = label.layout();
    if (lay.glyphs.empty()) return;
    const Rect r = rt->ScreenRect();
    const Vec2 sz = rt->size();
    const float kx = sz.x > 0 ? r.w / sz.x : Screen::ReferenceScale();
    const float ky = sz.y > 0 ? r.h / sz.y : Screen::ReferenceScale();
    const AtlasRegion* regs[2] = {&FontRegion(false), &FontRegion(true)};
    const Font* fonts[2] = {&Font::Get(false), &Font::Get(true)};
    const int visible = label.maxVisibleCharacters < 0 ? lay.characterCount : label.maxVisibleCharacters;
    for (const PlacedGlyph& g : lay.glyphs) {
        if (g.index >= visible) break;
        if (!g.glyph || g.quad.w <= 0 || g.quad.h <= 0) continue;
        const int b = g.bold ? 1 : 0;
        const AtlasRegion& reg = *regs[b];
        const float inv = 1.0f / TextureAtlas::kPageSize;
        float u0 = reg.u0, v0 = reg.v0, u1 = reg.u1, v1 = reg.v1;
        if (!fonts[b]->atlasFile.empty()) {
            u0 = static_cast<float>(reg.x + g.glyph->x0) * inv;
            v0 = static_cast<float>(reg.y + g.glyph->y0) * inv;
            u1 = static_cast<float>(reg.x + g.glyph->x1) * inv;
            v1 = static_cast<float>(reg.y + g.glyph->y1) * inv;
        }
        const Rect q{r.x + g.quad.x * kx, r.y + g.quad.y * ky, g.quad.w * kx, g.quad.h * ky};
        const float skew = g.italic ? q.h * 0.2f : 0;
        const Vec2 corners[4] = {{q.x, q.y}, {q.x + q.w, q.y}, {q.x + q.w + skew, q.y + q.h}, {q.x + skew, q.y + q.h}};
        const Vec2 uv[4] = {{u0, v1}, {u1, v1}, {u1, v0}, {u0, v0}};
        out.AddQuad(reg.page, corners, uv, Mul(g.color, label.tint));
    }
}
