#include "engine/ui/RectTransform.h"

#include <typeinfo>

#include "engine/core/Input.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"

namespace {
constexpr Rect kReference{0, 0, Screen::kReferenceWidth, Screen::kReferenceHeight};

const RectTransform* ParentRect(const RectTransform& rt) {
    for (Transform* p = rt.gameObject().transform().parent(); p; p = p->parent()) {
        if (auto* r = RectTransform::Of(p->gameObject())) return r;
        if (p->gameObject().GetComponent<Canvas>()) return nullptr;
    }
    return nullptr;
}
Vec2 OwnScale(const RectTransform& rt) {
    const Vec3 s = rt.gameObject().transform().localScale;
    return {s.x, s.y};
}
bool IsCanvasRoot(const RectTransform& rt) { return rt.gameObject().GetComponent<Canvas>() != nullptr; }
}  // namespace

Rect RectTransform::UnscaledRect(Rect parent) const {
    const Vec2 a{parent.x + parent.w * anchorMin.x, parent.y + parent.h * anchorMin.y};
    const Vec2 b{parent.x + parent.w * anchorMax.x, parent.y + parent.h * anchorMax.y};
    const Vec2 sz{b.x - a.x + sizeDelta.x, b.y - a.y + sizeDelta.y};
    // The anchor reference point is where the pivot would sit on the anchors' span.
    const Vec2 anchorPoint{Lerp(a.x, b.x, pivot.x), Lerp(a.y, b.y, pivot.y)};
    // The object's local position adds on, so clips that key "position" move UI elements too.
    const Vec3 lp = gameObject().transform().localPosition;
    const Vec2 pivotPos = anchorPoint + anchoredPosition + Vec2{lp.x, lp.y};
    return {pivotPos.x - sz.x * pivot.x, pivotPos.y - sz.y * pivot.y, sz.x, sz.y};
}

Vec2 RectTransform::cumulativeScale() const {
    Vec2 s = OwnScale(*this);
    if (IsCanvasRoot(*this)) return {1, 1};
    for (const RectTransform* p = ParentRect(*this); p; p = ParentRect(*p)) {
        if (IsCanvasRoot(*p)) break;
        const Vec2 ps = OwnScale(*p);
        s = {s.x * ps.x, s.y * ps.y};
    }
    return s;
}

RectTransform* RectTransform::Of(const SceneObject& o) {
    for (const auto& c : o.components()) {
        const Component& component = *c;  // clang warns about typeid(*c) on a smart pointer
        if (typeid(component) == typeid(RectTransform) && !c->destroyRequestedOrGone())
            return static_cast<RectTransform*>(c.get());
    }
    return nullptr;
}

Rect RectTransform::RectWithin(Rect P, Vec2 sp, Vec2& scale) const {
    if (IsCanvasRoot(*this)) {
        scale = {1, 1};
        return kReference;
    }
    const Vec2 own = OwnScale(*this);
    scale = {sp.x * own.x, sp.y * own.y};
    if (sp.x == 0 || sp.y == 0) return {P.x, P.y, 0, 0};
    const Rect local = UnscaledRect({0, 0, P.w / sp.x, P.h / sp.y});
    const Vec2 pv{local.x + local.w * pivot.x, local.y + local.h * pivot.y};
    const Rect scaled{pv.x - local.w * own.x * pivot.x, pv.y - local.h * own.y * pivot.y, local.w * own.x,
                      local.h * own.y};
    Rect out{P.x + scaled.x * sp.x, P.y + scaled.y * sp.y, scaled.w * sp.x, scaled.h * sp.y};
    // A negative scale mirrors; keep the rectangle's size positive.
    if (out.w < 0) {
        out.x += out.w;
        out.w = -out.w;
    }
    if (out.h < 0) {
        out.y += out.h;
        out.h = -out.h;
    }
    return out;
}

Rect RectTransform::ReferenceRect() const {
    const RectTransform* parent = ParentRect(*this);
    Vec2 scale;
    return RectWithin(parent ? parent->ReferenceRect() : kReference, parent ? parent->cumulativeScale() : Vec2{1, 1},
                      scale);
}

Rect RectTransform::ParentReferenceRect() const {
    const RectTransform* parent = ParentRect(*this);
    return parent ? parent->ReferenceRect() : kReference;
}

Rect RectTransform::ScreenRect() const {
    const Rect r = ReferenceRect();
    const Vec2 a = Screen::ReferenceToScreen({r.x, r.y});
    const float s = Screen::ReferenceScale();
    return {a.x, a.y, r.w * s, r.h * s};
}

bool RectTransform::ContainsScreenPoint(Vec2 p) const { return ScreenRect().Contains(p); }

Vec2 RectTransform::size() const {
    if (IsCanvasRoot(*this)) return {kReference.w, kReference.h};
    const RectTransform* parent = ParentRect(*this);
    Rect P = parent ? parent->ReferenceRect() : kReference;
    Vec2 sp = parent ? parent->cumulativeScale() : Vec2{1, 1};
    if (sp.x == 0 || sp.y == 0) return {};
    const Rect local = UnscaledRect({0, 0, P.w / sp.x, P.h / sp.y});
    return {local.w, local.h};
}

Vec2 RectTransform::ReferencePosition() const {
    const Rect r = ReferenceRect();
    return {r.x + r.w * pivot.x, r.y + r.h * pivot.y};
}

void RectTransform::SetReferencePosition(Vec2 p) {
    const Vec2 now = ReferencePosition();
    const RectTransform* parent = ParentRect(*this);
    const Vec2 sp = parent ? parent->cumulativeScale() : Vec2{1, 1};
    if (sp.x == 0 || sp.y == 0) return;
    anchoredPosition = anchoredPosition + Vec2{(p.x - now.x) / sp.x, (p.y - now.y) / sp.y};
}

Canvas* RectTransform::canvas() const {
    for (const Transform* t = &gameObject().transform(); t; t = t->parent())
        if (auto* c = t->gameObject().GetComponent<Canvas>()) return c;
    return nullptr;
}

void RectTransform::Bind(ClassBinder<RectTransform>& b) {
    b.Field("anchorMin", &RectTransform::anchorMin);
    b.Field("anchorMax", &RectTransform::anchorMax);
    b.Field("pivot", &RectTransform::pivot);
    b.Field("anchoredPosition", &RectTransform::anchoredPosition);
    b.Field("sizeDelta", &RectTransform::sizeDelta);
}
