/*
 * Turns pointer events into clicks and keeps the tint of the object's graphics in step with the
 * button's state. Changes to `pressed_` or `interactable` made here are followed by UpdateLook.
 */
#include "engine/ui/Button.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/ControlCall.h"
#include "engine/ui/Graphic.h"

// Does not check `interactable`; OnPointerClick does, so a direct call works on a disabled button
// too.
void Button::Click() {
    InvokeControlCalls(onClick, nullptr);
    listeners_.Emit();
}

void Button::UpdateLook() {
    Color tint{1, 1, 1, 1};
    // Disabled wins over pressed.
    if (!interactable) tint = disabledTint;
    else if (pressed_) tint = pressedTint;
    for (Graphic* g : gameObject().GetComponents<Graphic>()) g->tint = tint;
}

void Button::OnEnable() { UpdateLook(); }
void Button::OnDisable() {
    // Cleared so that a button disabled while held does not come back looking pressed.
    pressed_ = false;
    UpdateLook();
}

void Button::SetInteractable(bool on) {
    interactable = on;
    UpdateLook();
}

void Button::OnPointerDown(PointerEvent&) {
    if (!interactable) return;
    pressed_ = true;
    UpdateLook();
}

void Button::OnPointerUp(PointerEvent&) {
    // Runs even when not interactable, so a button disabled during a press is still released.
    pressed_ = false;
    UpdateLook();
}

void Button::OnPointerClick(PointerEvent& e) {
    if (!interactable || !isActiveAndEnabled()) return;
    e.used = true;
    Click();
}

void Button::Bind(ClassBinder<Button> b) {
    b.Field("onClick", &Button::onClick);
    b.Field("interactable", &Button::interactable);
    b.Field("pressedTint", &Button::pressedTint);
    b.Field("disabledTint", &Button::disabledTint);
    b.Method("Click", &Button::Click);
    b.Method("SetInteractable", &Button::SetInteractable);
    b.OnChange(&Button::UpdateLook);
}
