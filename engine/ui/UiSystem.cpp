#include "engine/ui/UiSystem.h"

#include <algorithm>

#include "engine/core/Input.h"
#include "engine/core/PointerSort.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ElementWalk.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"
#include "engine/ui/PointerDispatch.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/TextLabel.h"

namespace {
// Movement (reference units) before a press becomes a drag.
constexpr float kDragThreshold = 10;

using PointerDispatch::Handler;
using PointerDispatch::Send;
using PointerDispatch::TakesHits;
using PointerDispatch::Visible;

#ifndef __EMSCRIPTEN__  // what the dumps show of an element
std::string PathOf(const SceneObject& o) {
    std::string p = o.name;
    for (const Transform* t = o.transform().parent(); t; t = t->parent()) p = t->gameObject().name + "/" + p;
    return p;
}

// What a player reads on an element: its own label, else (for a control) its first label.
const TextLabel* ShownLabel(SceneObject& o) {
    if (auto* l = o.GetComponent<TextLabel>()) return l;
    if (o.GetComponent<Button>() || o.GetComponent<InputField>()) return o.GetComponentInChildren<TextLabel>();
    return nullptr;
}

std::string VisibleText(const TextLabel& l) {
    const auto& lay = l.characters();
    if (l.maxVisibleCharacters < 0 || l.maxVisibleCharacters >= lay.characterCount) return lay.plain;
    std::string s;
    for (int i = 0; i < l.maxVisibleCharacters; ++i) s += lay.characters[static_cast<size_t>(i)];
    return s;
}
#endif

// Whether a player reads exactly `text` on the label now (VisibleText == text, without making
// the text of every label on screen to find one).
bool ShowsExactly(const TextLabel& l, const std::string& text) {
    const auto& lay = l.characters();
    if (l.maxVisibleCharacters < 0 || l.maxVisibleCharacters >= lay.characterCount) return lay.plain == text;
    size_t at = 0;
    for (int i = 0; i < l.maxVisibleCharacters; ++i) {
        const std::string& c = lay.characters[static_cast<size_t>(i)];
        if (text.compare(at, c.size(), c) != 0) return false;
        at += c.size();
    }
    return at == text.size();
}

// The shown elements of a canvas in draw order, for a visitor that only looks.
template <class Visit>
void LookAtShown(SceneObject& o, const Visit& visit) {
    if (!Visible(o)) return;
    visit(o);
    for (Transform* t : o.transform().children()) LookAtShown(t->gameObject(), visit);
}
}  // namespace

void UiSystem::AddCanvas(Canvas& c) {
    if (std::find(canvases_.begin(), canvases_.end(), &c) == canvases_.end()) canvases_.emplace_back(&c);
}

void UiSystem::RemoveCanvas(Canvas& c) {
    std::erase_if(canvases_, [&](const Ref<Canvas>& r) { return !r || r.get() == &c; });
}

std::vector<Canvas*> UiSystem::CanvasesShown() const {
    std::vector<Canvas*> out = CanvasesInDrawOrder();
    std::erase_if(out, [](const Canvas* c) { return !c->hadFirstFrame(); });
    return out;
}

std::vector<Canvas*> UiSystem::CanvasesInDrawOrder() const {
    // Asked every frame by the drawer and at every hit test, of canvases that seldom change: the
    // last order stands while the shown canvases, their keys and the trees' shape are the same.
    size_t n = 0;
    bool same = drawOrderKept_ && drawOrderShape_ == SceneObject::shapeVersion();
    for (const auto& r : canvases_) {
        Canvas* c = r.get();
        if (!c || !c->isActiveAndEnabled() || !Visible(c->gameObject())) continue;
        if (same && n < shown_.size() && shown_[n].canvas == c && shown_[n].sortingOrder == c->sortingOrder &&
            shown_[n].enableOrder == c->enableOrder()) {
            ++n;
            continue;
        }
        same = false;  // from here on, found again
        // A canvas inside another draws as part of it.
        const Transform* p = c->gameObject().transform().parent();
        bool nested = false;
        for (; p && !nested; p = p->parent()) nested = p->gameObject().GetComponent<Canvas>() != nullptr;
        shown_.erase(shown_.begin() + static_cast<std::ptrdiff_t>(n), shown_.end());
        shown_.push_back({c, c->sortingOrder, c->enableOrder(), nested});
        ++n;
    }
    if (same && n == shown_.size()) return drawOrder_;
    shown_.erase(shown_.begin() + static_cast<std::ptrdiff_t>(n), shown_.end());
    drawOrder_.clear();
    for (const ShownCanvas& s : shown_)
        if (!s.nested) drawOrder_.push_back(s.canvas);
    StableSortBy(drawOrder_, [](const Canvas* a, const Canvas* b) {
        if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
        return a->enableOrder() < b->enableOrder();
    });
    drawOrderShape_ = SceneObject::shapeVersion();
    drawOrderKept_ = true;
    return drawOrder_;
}

void UiSystem::ForEachElement(Canvas& canvas, const std::function<void(SceneObject&)>& fn) {
    std::function<void(SceneObject&)> walk = [&](SceneObject& o) {
        if (!Visible(o)) return;
        fn(o);
        // Copied: a visit may reorder siblings.
        const std::vector<Transform*> kids = o.transform().children();
        for (Transform* t : kids) walk(t->gameObject());
    };
    walk(canvas.gameObject());
}

void UiSystem::ForEachElementWithRect(Canvas& canvas, const ElementVisitor& fn) { ElementWalk::OfCanvas(canvas, fn); }

namespace {
// A hit test's walk down the shown elements (ElementWalk's), but a leaf that takes no hits is
// passed over without working out its rectangle: nothing below it needs it (most labels).
struct HitSearch {
    Vec2 ref;
    const SceneObject* excluded;
    SceneObject* top = nullptr;  // later in draw order is on top

    bool Hit(SceneObject& o, const Rect& r) const {
        return r.Contains(ref) && !(excluded && o.transform().IsChildOf(excluded->transform()));
    }
    void Below(SceneObject& o, Rect parent, Vec2 parentScale) {
        RectTransform* rt = RectTransform::Of(o);
        const std::vector<Transform*>& kids = o.transform().children();
        Vec2 scale = parentScale;
        if (kids.empty()) {
            if (rt && TakesHits(o) && Hit(o, rt->RectWithin(parent, parentScale, scale))) top = &o;
            return;
        }
        const Rect r = rt ? rt->RectWithin(parent, parentScale, scale) : parent;
        if (rt && Hit(o, r) && TakesHits(o)) top = &o;
        for (Transform* t : kids) {
            SceneObject& child = t->gameObject();
            if (child.activeSelf() && !child.destroyRequested()) Below(child, r, scale);
        }
    }
};
}  // namespace

SceneObject* UiSystem::HitTest(Vec2 screen) const { return HitTestExcluding(screen, nullptr); }

SceneObject* UiSystem::HitTestExcluding(Vec2 screen, const SceneObject* excluded) const {
    // Nothing is drawn in the letterbox bars, so nothing there takes hits.
    const Vec2 ref = Screen::ScreenToReference(screen);
    if (ref.x < 0 || ref.y < 0 || ref.x > Screen::ReferenceWidth() || ref.y > Screen::kReferenceHeight) return nullptr;
    auto canvases = CanvasesInDrawOrder();
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
        if (!Visible((*it)->gameObject())) continue;
        HitSearch search{ref, excluded};
        search.Below((*it)->gameObject(), Screen::ReferenceRect(), {1, 1});
        if (search.top) return search.top;
    }
    return nullptr;
}

bool UiSystem::IsPointerOverUi(int pointerId) const {
    for (const Touch& t : Input::State().touches())
        if (t.fingerId == pointerId) return HitTest(t.position) != nullptr;
    return false;
}

bool UiSystem::IsScreenPointOverUi(Vec2 screen) {
    Engine* e = Engine::TryCurrent();
    UiSystem* ui = e ? e->FindSystem<UiSystem>() : nullptr;
    return ui && ui->HitTest(screen) != nullptr;
}

void UiSystem::RunStep() {
    focus_.Run(*this);
    RunPointers();
}

void UiSystem::OnSceneUnloaded() {
    pointers_.clear();
    focus_.Clear();
    std::erase_if(canvases_, [](const Ref<Canvas>& r) { return !r; });
}

void UiSystem::RunPointers() {
    // A canvas goes only with a change to the trees' shape (its object or component destroyed).
    if (canvasesSwept_ != SceneObject::shapeVersion()) {
        std::erase_if(canvases_, [](const Ref<Canvas>& r) { return !r; });
        canvasesSwept_ = SceneObject::shapeVersion();
    }
    // Copied: handlers may load scenes or add canvases, which must not disturb this loop.
    const std::vector<Touch> touches = Input::State().touches();
    for (const Touch& t : touches) {
        switch (t.phase) {
            case TouchPhase::Began: PointerDown(t.fingerId, t.position); break;
            case TouchPhase::Moved: PointerMove(t.fingerId, t.position); break;
            case TouchPhase::Stationary: break;
            case TouchPhase::Ended: PointerUp(t.fingerId, t.position, false); break;
            case TouchPhase::Canceled: PointerUp(t.fingerId, t.position, true); break;
        }
    }
    // Fingers the snapshot no longer has (a lost touch) end as cancelled.
    for (auto it = pointers_.begin(); it != pointers_.end();) {
        const bool known =
            std::any_of(touches.begin(), touches.end(), [&](const Touch& t) { return t.fingerId == it->first; });
        if (known) {
            ++it;
            continue;
        }
        const int id = it->first;
        const Vec2 last = it->second.last;
        ++it;
        PointerUp(id, last, true);
    }
}

void UiSystem::PointerDown(int id, Vec2 p) {
    focus_.PointerPressed(*this);
    PointerState s;
    s.pressPosition = s.last = p;
    SceneObject* hit = HitTest(p);
    s.pressed = hit;
    pointers_[id] = s;
    if (!hit) return;
    PointerEvent e{id, p, {}, p, hit, hit, false};
    Send(Handler(hit, Hook::PointerDown), Hook::PointerDown, [&](Component& c) { c.OnPointerDown(e); });
    PointerMove(id, p);  // a press that moved within its first frame
}

void UiSystem::PointerMove(int id, Vec2 p) {
    auto it = pointers_.find(id);
    if (it == pointers_.end()) return;
    PointerState& s = it->second;
    const Vec2 delta = p - s.last;
    s.last = p;
    SceneObject* pressed = s.pressed.get();
    if (!pressed) return;
    if (!s.dragStarted) {
        const float moved = (p - s.pressPosition).Length() / std::max(Screen::ReferenceScale(), 1e-6f);
        if (moved < kDragThreshold) return;
        s.dragStarted = true;
        SceneObject* dragTarget = Handler(pressed, Hook::DragBegin | Hook::Drag | Hook::DragEnd);
        // A second finger never takes over what another finger drags.
        for (const auto& [other, os] : pointers_)
            if (other != id && os.dragging && os.dragging.get() == dragTarget) dragTarget = nullptr;
        s.dragging = dragTarget;
        if (!dragTarget) return;
        PointerEvent e{id, p, p - s.pressPosition, s.pressPosition, pressed, HitTest(p), false};
        Send(dragTarget, Hook::DragBegin, [&](Component& c) { c.OnDragBegin(e); });
    }
    if (SceneObject* d = s.dragging.get()) {
        PointerEvent e{id, p, delta, s.pressPosition, pressed, HitTestExcluding(p, d), false};
        Send(d, Hook::Drag, [&](Component& c) { c.OnDrag(e); });
    }
}

void UiSystem::PointerUp(int id, Vec2 p, bool cancel) {
    auto it = pointers_.find(id);
    if (it == pointers_.end()) return;
    if (it->second.last != p) PointerMove(id, p);
    it = pointers_.find(id);
    if (it == pointers_.end()) return;
    PointerState s = it->second;
    pointers_.erase(it);
    SceneObject* pressed = s.pressed.get();
    if (!pressed) return;
    SceneObject* dragged = s.dragging.get();
    SceneObject* under = HitTestExcluding(p, dragged);
    PointerEvent e{id, p, {}, s.pressPosition, pressed, under, false};
    Send(Handler(pressed, Hook::PointerDown | Hook::PointerUp), Hook::PointerUp,
         [&](Component& c) { c.OnPointerUp(e); });
    if (dragged) {
        if (!cancel && under) {
            SceneObject* dropTarget = Handler(under, Hook::Drop);
            Send(dropTarget, Hook::Drop, [&](Component& c) { c.OnDrop(e); });
        }
        if (s.dragging) Send(s.dragging.get(), Hook::DragEnd, [&](Component& c) { c.OnDragEnd(e); });
        return;  // a drag is not a click
    }
    if (cancel || !s.pressed) return;
    // A click: released over the element that handles clicks for the press.
    SceneObject* clickTarget = Handler(s.pressed.get(), Hook::PointerClick);
    if (clickTarget && under && Handler(under, Hook::PointerClick) == clickTarget)
        Send(clickTarget, Hook::PointerClick, [&](Component& c) { c.OnPointerClick(e); });
}

std::optional<Rect> UiSystem::ScreenRectOf(const SceneObject& o) {
    RectTransform* rt = RectTransform::Of(o);  // kept while the shape stays (asked every frame by the hints)
    if (!rt || !Visible(o)) return std::nullopt;
    Canvas* c = rt->canvas();
    if (!c || !c->isActiveAndEnabled()) return std::nullopt;
    return rt->ScreenRect();
}

SceneObject* UiSystem::FindShowingText(const std::string& text) {
    auto canvases = CanvasesInDrawOrder();
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
        SceneObject* top = nullptr;
        LookAtShown((*it)->gameObject(), [&](SceneObject& o) {
            if (auto* l = o.GetComponent<TextLabel>(); l && l->isActiveAndEnabled() && ShowsExactly(*l, text)) top = &o;
        });
        if (top) return top;
    }
    return nullptr;
}

#ifndef __EMSCRIPTEN__  // the dumps are the desktop program's (--dump-ui, the bot)
void UiSystem::DumpUi(nlohmann::json& out) {
    for (Canvas* c : CanvasesShown()) {
        ForEachElement(*c, [&](SceneObject& o) {
            auto* rt = o.GetComponent<RectTransform>();
            if (!rt) return;
            const Rect r = rt->ReferenceRect();
            if (r.x > Screen::ReferenceWidth() || r.y > Screen::kReferenceHeight || r.x + r.w < 0 || r.y + r.h < 0)
                return;  // off screen
            bool interactable = false;
            if (auto* b = o.GetComponent<Button>()) interactable = b->interactable && b->isActiveAndEnabled();
            if (auto* s = o.GetComponent<Slider>()) interactable = s->interactable && s->isActiveAndEnabled();
            if (auto* f = o.GetComponent<InputField>()) interactable = f->interactable && f->isActiveAndEnabled();
            const TextLabel* l = ShownLabel(o);
            nlohmann::json e = {{"name", o.name},
                                {"path", PathOf(o)},
                                {"text", l ? VisibleText(*l) : std::string()},
                                {"rect", {r.x, r.y, r.w, r.h}},
                                {"interactable", interactable},
                                {"takesHits", TakesHits(o)}};
            if (&o == focus_.focused()) e["focused"] = true;  // only then, so other dumps stay as they were
            out.push_back(std::move(e));
        });
    }
}
#endif
