#pragma once
// A control that calls its listeners when clicked (pressed and released on it). While held it
// shows a pressed look and, when not interactable, a dimmed one, on the Image of its object.
// The look changes with the press, SetInteractable and the binding table, never by polling.
#include <functional>
#include <vector>

#include "engine/core/BoundCall.h"
#include "engine/core/SceneObject.h"
#include "engine/core/ClassBinder.h"
#include "engine/core/Component.h"
#include "engine/core/Signal.h"

class Button : public Component {
public:
    // Page templates (the language buttons, the newspaper's sections) are copied whole.
    static constexpr bool kCopiedByTemplates = true;
    Button() = default;
    Button(const Button& o)
        : Component(o),
          onClick(o.onClick),
          interactable(o.interactable),
          pressedTint(o.pressedTint),
          disabledTint(o.disabledTint) {}

    std::vector<BoundCall> onClick;
    bool interactable = true;
    Color pressedTint{0.78f, 0.74f, 0.70f, 1};
    Color disabledTint{0.8f, 0.8f, 0.8f, 0.5f};

    void AddListener(std::function<void()> fn) { listeners_.Connect(std::move(fn)); }
    void RemoveAllListeners() { listeners_.DisconnectAll(); }
    void SetInteractable(bool on);
    // What a click does: the scene's calls, then the code's listeners.
    void Click();
    bool pressed() const { return pressed_; }

    void OnEnable() override;
    void OnDisable() override;
    void OnPointerDown(PointerEvent&) override;
    void OnPointerUp(PointerEvent&) override;
    void OnPointerClick(PointerEvent&) override;

    static void Bind(ClassBinder<Button> b);

private:
    void UpdateLook();
    Signal<> listeners_;
    bool pressed_ = false;
};
