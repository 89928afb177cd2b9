/*
 * Turns anchors, pivot, offsets and scales into rectangles in the reference layout and on the
 * screen. An element's rectangle depends on its parent's rectangle and cumulative scale, so
 * ReferenceRect asks up the tree and RectWithin does one level, with WorkOutWithin holding the
 * arithmetic. Three kept answers save work: the place in the tree, valid for one shapeVersion; the
 * last RectWithin result, valid while its inputs are identical; and the rectangle and scale kept
 * for the life of a Hold. Code that adds an input to the layout must also add it to what these are
 * checked against.
 */
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cstring>

#include "engine/core/Input.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"

namespace {
Rect FullLayout() { return Screen::ReferenceRect(); }

// The Hold alive now (0: none); each new one gets a number never used before.
unsigned long long g_hold = 0, g_holds = 0;


// The rectangle an element's anchors measure: its parent's, with each edge that lies on an edge of
// the screen pulled in past the notch or rounded corner there, on the sides the element is
// anchored towards (a centred element stays centred). A picture stretched across an axis (a
// backdrop, a dimming cover) still reaches the screen's edges on it; its own children are kept in
// again by the same rule, since their parent then lies on the edge.
Rect AnchorFrame(const RectTransform& rt, bool text, Rect P) {
    // With a left inset of 60 and a parent filling the screen from x = 0, an element anchored at x
    // = 0 measures from 60. One anchored at 0.5 matches neither side's test and keeps the parent's
    // full width.
    const Insets in = Screen::SafeAreaInsets();
    if (in == Insets{}) return P;
    const Rect full = FullLayout();
    constexpr float kNear = 0.5f;
    const bool acrossX = !text && rt.anchorMin.x <= 0 && rt.anchorMax.x >= 1;
    const bool acrossY = !text && rt.anchorMin.y <= 0 && rt.anchorMax.y >= 1;
    float left = P.x, right = P.x + P.w, bottom = P.y, top = P.y + P.h;
    if (!acrossX) {
        if (rt.anchorMin.x < 0.5f && left <= full.x + kNear) left = std::max(left, full.x + in.left);
        if (rt.anchorMax.x > 0.5f && right >= full.x + full.w - kNear) right = std::min(right, full.x + full.w - in.right);
    }
    if (!acrossY) {
        if (rt.anchorMin.y < 0.5f && bottom <= full.y + kNear) bottom = std::max(bottom, full.y + in.bottom);
        if (rt.anchorMax.y > 0.5f && top >= full.y + full.h - kNear) top = std::min(top, full.y + full.h - in.top);
    }
    // Insets wider than the parent give a zero size here, not a negative one.
    return {left, bottom, std::max(0.0f, right - left), std::max(0.0f, top - bottom)};
}
Vec2 OwnScale(const RectTransform& rt) {
    const Vec3 s = rt.gameObject().transform().localScale;
    return {s.x, s.y};
}
}  // namespace

// Walks up until both the parent element and the canvas are known. The nearest ancestor with a
// RectTransform or a Canvas ends the search for the parent; if it has only a Canvas, parent stays
// null and the element measures from the full layout.
void RectTransform::FindShape() const {
    Shape s;
    s.version = SceneObject::shapeVersion();
    const SceneObject& self = gameObject();
    s.canvas = self.GetComponent<Canvas>();
    s.canvasRoot = s.canvas != nullptr;
    for (const auto& c : self.components())
        if (auto* g = ComponentCast::As<const Graphic>(c.get()); g && g->kind() == Graphic::Kind::Text) s.showsText = true;
    bool parentFound = false;
    for (Transform* p = self.transform().parent(); p && (!parentFound || !s.canvas); p = p->parent()) {
        const SceneObject& o = p->gameObject();
        Canvas* canvas = o.GetComponent<Canvas>();
        if (!parentFound) {
            s.parent = RectTransform::Of(o);
            parentFound = s.parent || canvas;
        }
        if (!s.canvas) s.canvas = canvas;
    }
    // Assigned through the Shape base, because NotCopied's own assignment empties its target
    // instead of copying.
    static_cast<Shape&>(shape_) = s;
}

// In a parent of 400 x 200 at the origin, centred anchors and pivot with a sizeDelta of 100 x 100
// give {150, 50, 100, 100}. With x anchors at 0 and 1, a sizeDelta.x of -20 gives a width of 380.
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

// Compares widths in the parent's own units, with the element's local scale included; height plays
// no part. A row 1800 wide in 1440 available gives 0.8, and one that fits gives 1, so nothing is
// ever enlarged.
float RectTransform::FitFactor(Rect P, Vec2 sp) const {
    if (!shrinkToFit || sp.x == 0) return 1;
    const float available = P.w / std::abs(sp.x);
    const float wide = std::abs(UnscaledRect({0, 0, available, P.h / (sp.y == 0 ? 1 : sp.y)}).w *
                                gameObject().transform().localScale.x);
    return wide > available && wide > 0 ? available / wide : 1;
}

// Without shrinkToFit this is just the local scale and needs no look at the parent. With it, the
// parent's rectangle and scale are asked for, and that recursion ends because each step goes up a
// level.
Vec2 RectTransform::ScaleInTree() const {
    Vec2 s = OwnScale(*this);
    if (!shrinkToFit) return s;
    const RectTransform* parent = shape().parent;
    const Rect P = AnchorFrame(*this, shape().showsText, parent ? parent->ReferenceRect() : FullLayout());
    const float k = FitFactor(P, parent ? parent->cumulativeScale() : Vec2{1, 1});
    return {s.x * k, s.y * k};
}

Vec2 RectTransform::cumulativeScale() const {
    if (g_hold && held_.hold == g_hold && held_.scaleKept) return held_.scale;
    Vec2 s = ScaleInTree();
    if (shape().canvasRoot) {
        s = {1, 1};
    } else {
        for (const RectTransform* p = shape().parent; p; p = p->shape().parent) {
            // A canvas's own scale does not count: RectWithin gives a canvas root {1, 1} as well,
            // and the two must agree.
            if (p->shape().canvasRoot) break;
            const Vec2 ps = p->ScaleInTree();
            s = {s.x * ps.x, s.y * ps.y};
        }
    }
    if (g_hold) {
        Held& h = HeldNow();
        h.scale = s;
        h.scaleKept = true;
    }
    return s;
}

// The answer is kept on the object itself, null included, until shapeVersion changes.
RectTransform* RectTransform::Of(const SceneObject& o) {
    SceneObject::KeptComponent& kept = o.keptElement();
    if (kept.version != SceneObject::shapeVersion())
        kept = {SceneObject::shapeVersion(), o.GetComponent<RectTransform>()};
    return static_cast<RectTransform*>(kept.component);
}

Rect RectTransform::RectWithin(Rect parentRect, Vec2 sp, Vec2& scale) const {
    if (shape().canvasRoot) {
        scale = {1, 1};
        return FullLayout();
    }
    const Transform& t = gameObject().transform();
    // Holds everything WorkOutWithin depends on. An input left out of it would let a stale
    // rectangle be returned after that input changed.
    const Within in{parentRect,
                    sp,
                    anchorMin,
                    anchorMax,
                    pivot,
                    anchoredPosition,
                    sizeDelta,
                    {t.localPosition.x, t.localPosition.y},
                    {t.localScale.x, t.localScale.y},
                    Screen::Now(),
                    (shrinkToFit ? 1 : 0) | (shape().showsText ? 2 : 0)};
    // Bit for bit the same inputs give the same answer (every field is 4 bytes: no padding).
    if (within_.kept && std::memcmp(&within_.in, &in, sizeof in) == 0) {
        scale = within_.scale;
        return within_.out;
    }
    Vec2 size;
    const Rect out = WorkOutWithin(parentRect, sp, scale, size);
    static_cast<KeptWithin&>(within_) = KeptWithin{true, in, out, scale, size};
    return out;
}

// Divides the parent by its scale, lays the element out in those units, scales it about its pivot,
// then multiplies back. For a parent of 800 x 400 at scale 2, a centred 100 x 100 element with
// local scale 0.5 is {150, 50, 100, 100} locally, {175, 75, 50, 50} once scaled, and {350, 150,
// 100, 100} in the end.
Rect RectTransform::WorkOutWithin(Rect parentRect, Vec2 sp, Vec2& scale, Vec2& size) const {
    const Rect P = AnchorFrame(*this, shape().showsText, parentRect);
    Vec2 own = OwnScale(*this);
    if (shrinkToFit) {
        const float k = FitFactor(P, sp);
        own = {own.x * k, own.y * k};
    }
    scale = {sp.x * own.x, sp.y * own.y};
    // A parent scaled to nothing cannot be divided by, so the element collapses to an empty
    // rectangle at the parent's corner.
    if (sp.x == 0 || sp.y == 0) {
        size = {};
        return {P.x, P.y, 0, 0};
    }
    const Rect local = UnscaledRect({0, 0, P.w / sp.x, P.h / sp.y});
    size = {local.w, local.h};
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

// Holds nest: an inner one gets a fresh number and its end restores the outer one's, so they must
// end in reverse order of their making.
RectTransform::Hold::Hold() : outer_(g_hold) { g_hold = ++g_holds; }
RectTransform::Hold::~Hold() { g_hold = outer_; }

RectTransform::Held& RectTransform::HeldNow() const {
    // An answer from another Hold is emptied whole, so a fresh rectangle never sits beside an old
    // scale still marked as kept.
    if (held_.hold != g_hold) static_cast<Held&>(held_) = Held{g_hold};
    return held_;
}

Rect RectTransform::ReferenceRect() const {
    if (g_hold && held_.hold == g_hold && held_.rectKept) return held_.rect;
    const RectTransform* parent = shape().parent;
    Vec2 scale;
    const Rect r = RectWithin(parent ? parent->ReferenceRect() : FullLayout(),
                              parent ? parent->cumulativeScale() : Vec2{1, 1}, scale);
    if (g_hold) {
        Held& h = HeldNow();
        h.rect = r;
        h.rectKept = true;
    }
    return r;
}

Rect RectTransform::ParentReferenceRect() const {
    const RectTransform* parent = shape().parent;
    return parent ? parent->ReferenceRect() : FullLayout();
}

Rect RectTransform::ScreenRect() const {
    const Rect r = ReferenceRect();
    // Only the corner goes through the full conversion; width and height need just the one scale
    // factor.
    const Vec2 a = Screen::ReferenceToScreen({r.x, r.y});
    const float s = Screen::ReferenceScale();
    return {a.x, a.y, r.w * s, r.h * s};
}

bool RectTransform::ContainsScreenPoint(Vec2 p) const { return ScreenRect().Contains(p); }

Vec2 RectTransform::size() const {
    // Must return early: RectWithin leaves a canvas root before filling within_, so the size kept
    // there would not be its own.
    if (shape().canvasRoot) return {Screen::ReferenceWidth(), Screen::kReferenceHeight};
    const RectTransform* parent = shape().parent;
    // Worked out with the rectangle (the same parent's rectangle and scale give the same size),
    // and kept with it.
    Vec2 scale;
    RectWithin(parent ? parent->ReferenceRect() : FullLayout(), parent ? parent->cumulativeScale() : Vec2{1, 1}, scale);
    return within_.size;
}

Vec2 RectTransform::ReferencePosition() const {
    const Rect r = ReferenceRect();
    return {r.x + r.w * pivot.x, r.y + r.h * pivot.y};
}

// Moves by the difference, turned into the parent's units: 30 reference units under a parent scale
// of 2 add 15 to anchoredPosition. Under a zero scale no offset could reach the point, so nothing
// changes.
void RectTransform::SetReferencePosition(Vec2 p) {
    const Vec2 now = ReferencePosition();
    const RectTransform* parent = shape().parent;
    const Vec2 sp = parent ? parent->cumulativeScale() : Vec2{1, 1};
    if (sp.x == 0 || sp.y == 0) return;
    anchoredPosition = anchoredPosition + Vec2{(p.x - now.x) / sp.x, (p.y - now.y) / sp.y};
}

Canvas* RectTransform::canvas() const { return shape().canvas; }

void RectTransform::Bind(ClassBinder<RectTransform> b) {
    b.Field("anchorMin", &RectTransform::anchorMin);
    b.Field("anchorMax", &RectTransform::anchorMax);
    b.Field("pivot", &RectTransform::pivot);
    b.Field("anchoredPosition", &RectTransform::anchoredPosition);
    b.Field("sizeDelta", &RectTransform::sizeDelta);
    b.Field("shrinkToFit", &RectTransform::shrinkToFit);
}
