#pragma once
// A value between minValue and maxValue set by pressing or dragging along the control. The
// fill rectangle (if set) stretches to the value and the handle (if set) follows it, whenever
// the value is set (SetValue, or a field set through the binding table); nothing polls.
#include <functional>
#include <vector>

#include "engine/core/BoundCall.h"
#include "engine/core/SceneObject.h"
#include "engine/core/ClassBinder.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Signal.h"

class RectTransform;

class Slider : public Component {
public:
    float minValue = 0;
    float maxValue = 1;
    float value = 0;
    bool wholeNumbers = false;
    bool interactable = true;
    std::vector<BoundCall> onValueChanged;  // the new value is the argument when one is taken
    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;

    void SetValue(float v);  // clamped; raises the listeners when it changes
    void SetValueWithoutNotify(float v);
    float normalizedValue() const;
    void AddListener(std::function<void(float)> fn) { listeners_.Connect(std::move(fn)); }
    void RemoveAllListeners() { listeners_.DisconnectAll(); }

    void OnFirstFrame() override;
    void OnPointerDown(PointerEvent&) override;
    void OnDrag(PointerEvent&) override;

    static void Bind(ClassBinder<Slider> b);

private:
    void SetFromPointer(Vec2 screen);
    void UpdateVisuals();
    void FieldsChanged();
    bool shown_ = false;  // the first frame placed fill and handle; before it, loading sets fields
    float Clamped(float v) const;
    Signal<float> listeners_;
};
