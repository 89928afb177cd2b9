/*
 * Lets the keyboard do what a finger does, by sending controls the same click, drag and drop
 * hooks. Run looks at the keys that went down this frame, has Stops list the places that can be
 * reached now, and then moves the focus, changes a slider, or lets Press click, pick up or put
 * down. The state is the focused object, the carried one and the place it was picked from; what is
 * carried changes which places Stops returns. Keys that were acted on are consumed, and the others
 * stay for the rest of the game.
 */
#include "engine/ui/KeyboardFocus.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Hooks.h"
#include "engine/core/Input.h"
#include "engine/core/PointerSort.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/InputField.h"
#include "engine/ui/PointerDispatch.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiSystem.h"

using PointerDispatch::Handler;
using PointerDispatch::HandlesItself;
using PointerDispatch::Send;
using PointerDispatch::TakesHits;
using PointerDispatch::Visible;

namespace {
constexpr uint32_t kDragHooks = Hook::DragBegin | Hook::Drag | Hook::DragEnd;

// The first of the three components found decides: an object whose Button is not interactable is
// no control, even if it has a Slider as well.
bool IsControl(SceneObject& o) {
    if (auto* b = o.GetComponent<Button>()) return b->interactable && b->isActiveAndEnabled();
    if (auto* f = o.GetComponent<InputField>()) return f->interactable && f->isActiveAndEnabled();
    if (auto* s = o.GetComponent<Slider>()) return s->interactable && s->isActiveAndEnabled();
    return false;
}

InputField* EditedField(SceneObject* o) {
    InputField* f = o ? o->GetComponent<InputField>() : nullptr;
    return f && f->isFocused() ? f : nullptr;
}

// The position is the centre of `at` turned into screen coordinates, the form in which
// DragCarry::Follow expects it.
PointerEvent EventAt(SceneObject* pressed, SceneObject* target, const Rect& at) {
    const Vec2 p = Screen::ReferenceToScreen(at.Center());
    return PointerEvent{KeyboardFocus::kPointerId, p, {}, p, pressed, target, false};
}

// Empty for an object that is gone or hidden, or that has no enabled canvas. Callers take that as
// having no place to draw or act at.
std::optional<Rect> ReferenceRectOf(SceneObject* o) {
    if (!o || !Visible(*o)) return std::nullopt;
    auto* rt = o->GetComponent<RectTransform>();
    if (!rt || !rt->canvas() || !rt->canvas()->isActiveAndEnabled()) return std::nullopt;
    return rt->ReferenceRect();
}
}  // namespace

// The list holds plain pointers and the rectangles of this moment, so it is made anew for each use
// and not kept between frames.
std::vector<KeyboardFocus::Stop> KeyboardFocus::Stops(const UiSystem& ui) const {
    std::vector<Stop> stops;
    SceneObject* carried = carried_.get();
    for (Canvas* c : ui.CanvasesShown())
        UiSystem::ForEachElementWithRect(*c, [&](SceneObject& o, RectTransform* rt, const Rect& r) {
            if (!rt || r.w <= 0 || r.h <= 0) return;
            if (carried) {
                // While carrying, only the places that take a drop (and the thing's own place).
                if (!HandlesItself(o, Hook::Drop) && &o != pickedFrom_.get()) return;
            } else if (!IsControl(o) && !(HandlesItself(o, Hook::DragBegin) && TakesHits(o))) {
                return;
            }
            // Only what a finger could reach there: a panel over it keeps it out.
            const Vec2 centre = Screen::ReferenceToScreen(r.Center());
            // The carried thing hangs over the focused place and would hide it, so the hit test
            // leaves it out. A hit on a child, such as a button's label, counts for the element.
            // The place it was picked from skips this test, so that it can be put back even when
            // covered.
            SceneObject* top = ui.HitTestExcluding(centre, carried);
            if (&o != pickedFrom_.get() && (!top || !top->transform().IsChildOf(o.transform()))) return;
            stops.push_back({&o, r});
        });
    // Reading order: rows from the top, then left to right.
    StableSortValues(stops, [](const Stop& a, const Stop& b) {
        // Centres are rounded to rows 40 units high, with y pointing up: 530 and 510 both give -13
        // and are ordered by x, while 470 gives -12 and comes after them. Rounding, unlike a test
        // for nearly equal heights, keeps the order consistent for sorting.
        const float ra = std::round(-a.rect.Center().y / 40), rb = std::round(-b.rect.Center().y / 40);
        if (ra != rb) return ra < rb;
        return a.rect.Center().x < b.rect.Center().x;
    });
    return stops;
}

void KeyboardFocus::Take(Key k) { Input::State().ConsumeKeyDown(k); }

// Only forgets the state: unlike PutDown, it sends no OnDragEnd.
void KeyboardFocus::Clear() {
    focused_.reset();
    carried_.reset();
    pickedFrom_.reset();
}

std::optional<Rect> KeyboardFocus::Ring() const { return ReferenceRectOf(focused_.get()); }

// A pointer press takes over from the keyboard: a carried thing goes back first, then the focus is
// dropped.
void KeyboardFocus::PointerPressed(UiSystem& ui) {
    if (carried_) PutDown(ui, nullptr);
    focused_.reset();
}

void KeyboardFocus::Step(const std::vector<Stop>& stops, int by) {
    if (stops.empty()) return;
    const auto at = std::find_if(stops.begin(), stops.end(), [&](const Stop& s) { return s.object == focused_.get(); });
    const int n = static_cast<int>(stops.size());
    // With no current stop, Tab starts at the first and Shift+Tab at the last. Otherwise it wraps
    // round, and adding n keeps the remainder from going negative: among 5 stops, one back from 0
    // is (0 - 1 + 5) % 5 = 4.
    int i = at == stops.end() ? (by > 0 ? 0 : n - 1) : (static_cast<int>(at - stops.begin()) + by + n) % n;
    focused_ = stops[static_cast<size_t>(i)].object;
}

bool KeyboardFocus::MoveToward(const std::vector<Stop>& stops, Vec2 direction) {
    const auto at = std::find_if(stops.begin(), stops.end(), [&](const Stop& s) { return s.object == focused_.get(); });
    if (at == stops.end()) return false;
    const Vec2 from = at->rect.Center();
    const Stop* best = nullptr;
    float bestScore = 0;
    for (const Stop& s : stops) {
        if (&s == &*at) continue;
        const Vec2 d = s.rect.Center() - from;
        const float along = d.x * direction.x + d.y * direction.y;
        // Leaves out whatever lies behind or level with the current stop. Arrows do not wrap
        // round.
        if (along <= 1) continue;
        const float across = std::fabs(d.x * direction.y - d.y * direction.x);
        // Straight ahead wins over a nearer control off to the side.
        const float score = along + 2 * across;
        // Going right, a stop at (100, 0) scores 100 and one at (60, 40) scores 60 + 80 = 140, so
        // the first wins. On a tie the earlier in reading order stays.
        if (!best || score < bestScore) best = &s, bestScore = score;
    }
    if (best) focused_ = best->object;
    return best != nullptr;
}

void KeyboardFocus::FollowFocus() {
    // The carried thing hangs over the focused place, where a finger would hold it.
    SceneObject* handler = carried_.get();
    const std::optional<Rect> at = ReferenceRectOf(focused_.get());
    if (!handler || !at) return;
    PointerEvent e = EventAt(pickedFrom_.get(), focused_.get(), *at);
    Send(handler, Hook::Drag, [&](Component& c) { c.OnDrag(e); });
}

void KeyboardFocus::PickUp(UiSystem& ui, SceneObject& source) {
    SceneObject* handler = Handler(&source, kDragHooks);
    const std::optional<Rect> at = ReferenceRectOf(&source);
    // Checked before anything is sent, so a drag never begins from a source without a place.
    if (!handler || !at) return;
    PointerEvent e = EventAt(&source, &source, *at);
    Send(handler, Hook::DragBegin, [&](Component& c) { c.OnDragBegin(e); });
    // Both must be set before Stops is called, since they make it list the drop places instead of
    // the controls.
    carried_ = handler;
    pickedFrom_ = &source;
    // Straight to the first place that takes it, when there is one.
    std::vector<Stop> targets = Stops(ui);
    // If no other place takes the thing, the focus stays on the source.
    for (const Stop& s : targets)
        if (s.object != &source) {
            focused_ = s.object;
            break;
        }
    FollowFocus();
}

// A null `target` means giving up: the thing gets OnDragEnd at its source and no OnDrop is sent.
// The same goes for putting it down on the source itself.
void KeyboardFocus::PutDown(UiSystem&, SceneObject* target) {
    SceneObject* handler = carried_.get();
    SceneObject* from = pickedFrom_.get();
    // Cleared before the hooks run, so that code they call finds nothing carried any more.
    carried_.reset();
    pickedFrom_.reset();
    if (!handler) return;
    const std::optional<Rect> at = ReferenceRectOf(target ? target : from);
    PointerEvent e = EventAt(from, target, at.value_or(Rect{}));
    // The drop goes out before OnDragEnd, so the carried thing ends its drag after the target has
    // had its turn.
    if (target && target != from) {
        SceneObject* dropTarget = Handler(target, Hook::Drop);
        Send(dropTarget, Hook::Drop, [&](Component& c) { c.OnDrop(e); });
    }
    Send(handler, Hook::DragEnd, [&](Component& c) { c.OnDragEnd(e); });
    // Put back, the focus stays with the thing; delivered, the keys are the game's again (the
    // customer's lines go on with Enter).
    if (target && target != from) focused_.reset();
    else if (from && Visible(*from)) focused_ = from;
}

// True only when something was done; Run consumes Enter and Space on that answer. While carrying,
// putting down comes before all else, and a control that can also be dragged is clicked, not
// picked up.
bool KeyboardFocus::Press(UiSystem& ui, const std::vector<Stop>& stops) {
    SceneObject* o = focused_.get();
    const auto at = std::find_if(stops.begin(), stops.end(), [&](const Stop& s) { return s.object == o; });
    if (!o || at == stops.end()) return false;
    if (carried_) {
        PutDown(ui, o);
        return true;
    }
    // Handled before the general click: with no mouse button down, OnPointerClick would take this
    // for a touch and open the keypad.
    if (auto* field = o->GetComponent<InputField>(); field && IsControl(*o)) {
        field->Focus(false);  // typed on the keyboard, so no on-screen keypad
        return true;
    }
    if (IsControl(*o)) {
        PointerEvent e = EventAt(o, o, at->rect);
        Send(Handler(o, Hook::PointerClick), Hook::PointerClick, [&](Component& c) { c.OnPointerClick(e); });
        return true;
    }
    if (!Handler(o, kDragHooks)) return false;
    PickUp(ui, *o);
    return true;
}

void KeyboardFocus::Run(UiSystem& ui) {
    const InputState& in = Input::State();
    // Done before the early return below, so the state is tidied even in frames without a key.
    if (carried_ && (!carried_->activeInHierarchy() || !pickedFrom_)) {
        carried_.reset();
        pickedFrom_.reset();
    }
    // Every key below is one that went down this frame: most frames none did.
    if (!in.anyKeyDown()) return;
    // Typing into a field: its own keys (Enter submits, Escape leaves); Tab leaves it and moves on.
    if (InputField* editing = EditedField(focused_.get())) {
        // The other keys are not consumed here, so InputField::OnFrame can act on them.
        if (!in.GetKeyDown(Key::Tab)) return;
        editing->EndEdit();
    }
    const bool tab = in.GetKeyDown(Key::Tab);
    const bool enter = in.GetKeyDown(Key::Return) || in.GetKeyDown(Key::Space);
    const bool escape = in.GetKeyDown(Key::Escape);
    const Key arrows[] = {Key::LeftArrow, Key::RightArrow, Key::UpArrow, Key::DownArrow};
    const bool arrow = std::any_of(std::begin(arrows), std::end(arrows), [&](Key k) { return in.GetKeyDown(k); });
    // Tab can start from nothing. The other keys count only with something focused or carried,
    // which also spares the walk and its hit tests.
    if (!tab && !((enter || arrow || escape) && (focused_ || carried_))) return;

    // Gathered after EndEdit, whose listeners may have changed what is shown.
    std::vector<Stop> stops = Stops(ui);
    const bool focusHere =
        std::any_of(stops.begin(), stops.end(), [&](const Stop& s) { return s.object == focused_.get(); });
    if (!focusHere && !carried_) focused_.reset();  // hidden or covered since: the keys are the game's again

    // Escape is used only to give up a carry; with mere focus it is left unconsumed.
    if (escape && carried_) {
        PutDown(ui, nullptr);
        Take(Key::Escape);
        return;
    }
    if (tab) {
        const bool back = in.GetKey(Key::LeftShift) || in.GetKey(Key::RightShift);
        Step(stops, back ? -1 : 1);
        FollowFocus();
        Take(Key::Tab);
        return;
    }
    if (!focused_) return;
    if (arrow) {
        Slider* slider = focused_->GetComponent<Slider>();
        const bool sideways = in.GetKeyDown(Key::LeftArrow) || in.GetKeyDown(Key::RightArrow);
        if (slider && !carried_ && IsControl(*focused_) && sideways) {
            // A tenth of the range per press: from 0 to 50 the step is 5. Up and down still move
            // the focus off a slider.
            const float step = slider->wholeNumbers ? 1 : (slider->maxValue - slider->minValue) / 10;
            slider->SetValue(slider->value + (in.GetKeyDown(Key::RightArrow) ? step : -step));
        } else {
            // In the same order as `arrows`, since the loop pairs them by index; up is positive y.
            const Vec2 dirs[] = {{-1, 0}, {1, 0}, {0, 1}, {0, -1}};
            for (int i = 0; i < 4; ++i)
                if (in.GetKeyDown(arrows[i])) MoveToward(stops, dirs[i]);
            FollowFocus();
        }
        // All four are consumed even when nothing lay that way, so the game does not react to
        // arrows while a control has the focus.
        for (Key k : arrows) Take(k);
        return;
    }
    if (enter && Press(ui, stops)) {
        Take(Key::Return);
        Take(Key::Space);
    }
}
