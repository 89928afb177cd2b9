/*
 * Maps a pointer's place along the control to a number, and that number to the anchors of the fill
 * and handle. Press and drag go through SetValue, which clamps, redraws, then runs the bound calls
 * before the code listeners. Field edits only redraw.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/ui/ControlCall.h"
#include "engine/ui/RectTransform.h"

float Slider::Clamped(float v) const {
    // Swapped limits are put in order first, as std::clamp needs low <= high.
    const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    // Infinities and NaN become the lower limit; std::clamp would let NaN through.
    if (!std::isfinite(v)) v = lo;
    v = std::clamp(v, lo, hi);
    return wholeNumbers ? std::round(v) : v;
}

float Slider::normalizedValue() const {
    if (maxValue == minValue) return 0;
    // Reversed limits work too: from 10 to 0, a value of 10 gives 0 and a value of 0 gives 1.
    return Clamp01((Clamped(value) - minValue) / (maxValue - minValue));
}

void Slider::SetValueWithoutNotify(float v) {
    value = Clamped(v);
    UpdateVisuals();
}

void Slider::SetValue(float v) {
    const float before = value;
    SetValueWithoutNotify(v);
    // Compared after clamping, so dragging on past an end raises nothing more.
    if (value == before) return;
    InvokeControlCalls(onValueChanged, value);
    listeners_.Emit(value);
}

void Slider::UpdateVisuals() {
    const float t = normalizedValue();
    if (RectTransform* f = fillRect.get()) {
        f->anchorMin.x = 0;
        f->anchorMax.x = t;
    }
    if (RectTransform* h = handleRect.get()) {
        h->anchorMin.x = t;
        h->anchorMax.x = t;
    }
}

void Slider::OnFirstFrame() {
    value = Clamped(value);
    shown_ = true;
    UpdateVisuals();
}

void Slider::FieldsChanged() {
    if (shown_) UpdateVisuals();
}

void Slider::SetFromPointer(Vec2 screen) {
    auto* rt = gameObject().GetComponent<RectTransform>();
    if (!rt || !interactable) return;
    const Rect r = rt->ScreenRect();
    if (r.w <= 0) return;
    // On a rectangle starting at 100 and 200 wide, a press at 150 gives 0.25, or 2.5 between 0 and
    // 10.
    SetValue(Lerp(minValue, maxValue, Clamp01((screen.x - r.x) / r.w)));
}

void Slider::OnPointerDown(PointerEvent& e) { SetFromPointer(e.position); }
void Slider::OnDrag(PointerEvent& e) { SetFromPointer(e.position); }

void Slider::Bind(ClassBinder<Slider> b) {
    b.Field("minValue", &Slider::minValue);
    b.Field("maxValue", &Slider::maxValue);
    b.Field("value", &Slider::value);
    b.Field("wholeNumbers", &Slider::wholeNumbers);
    b.Field("interactable", &Slider::interactable);
    b.Field("onValueChanged", &Slider::onValueChanged);
    b.Field("fillRect", &Slider::fillRect);
    b.Field("handleRect", &Slider::handleRect);
    b.Method("SetValue", &Slider::SetValue);
    b.OnChange(&Slider::FieldsChanged);
}
