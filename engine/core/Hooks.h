#pragma once
// Which hooks a component class overrides, worked out once when the class is registered, so
// the engine calls only those.
#include <cstdint>
#include <type_traits>

#include "engine/core/Math.h"

class Component;
class SceneObject;

// What the pointer event system tells UI components.
struct PointerEvent {
    int pointerId = 0;               // touch id; the mouse is 0
    Vec2 position;                   // screen pixels, origin bottom left
    Vec2 delta;                      // movement since the last event of this pointer
    Vec2 pressPosition;              // where the press began
    SceneObject* pressed = nullptr;  // the element the press began on
    SceneObject* target = nullptr;   // the element under the pointer (drops)
    bool used = false;
};

namespace Hook {
enum : uint32_t {
    Create = 1u << 0,
    Enable = 1u << 1,
    Disable = 1u << 2,
    FirstFrame = 1u << 3,
    Frame = 1u << 4,
    Destroy = 1u << 5,
    TriggerEnter = 1u << 6,
    TriggerExit = 1u << 7,
    DragBegin = 1u << 8,
    Drag = 1u << 9,
    DragEnd = 1u << 10,
    Drop = 1u << 11,
    PointerDown = 1u << 12,
    PointerUp = 1u << 13,
    PointerClick = 1u << 14,
    All = 0xffffffffu,
};
}  // namespace Hook

// A class overrides hook H when &T::H is no longer Component's own member.
#define SMITHY_HOOK_BIT(T, fn, bit, sig) (std::is_same_v<decltype(&T::fn), sig> ? 0u : static_cast<uint32_t>(bit))

template <class T>
constexpr uint32_t HookMaskOf() {
    using Plain = void (Component::*)();
    using Trigger = void (Component::*)(Component&);
    using Pointer = void (Component::*)(PointerEvent&);
    return SMITHY_HOOK_BIT(T, OnCreate, Hook::Create, Plain) | SMITHY_HOOK_BIT(T, OnEnable, Hook::Enable, Plain) |
           SMITHY_HOOK_BIT(T, OnDisable, Hook::Disable, Plain) |
           SMITHY_HOOK_BIT(T, OnFirstFrame, Hook::FirstFrame, Plain) | SMITHY_HOOK_BIT(T, OnFrame, Hook::Frame, Plain) |
           SMITHY_HOOK_BIT(T, OnDestroy, Hook::Destroy, Plain) |
           SMITHY_HOOK_BIT(T, OnTriggerEnter, Hook::TriggerEnter, Trigger) |
           SMITHY_HOOK_BIT(T, OnTriggerExit, Hook::TriggerExit, Trigger) |
           SMITHY_HOOK_BIT(T, OnDragBegin, Hook::DragBegin, Pointer) | SMITHY_HOOK_BIT(T, OnDrag, Hook::Drag, Pointer) |
           SMITHY_HOOK_BIT(T, OnDragEnd, Hook::DragEnd, Pointer) | SMITHY_HOOK_BIT(T, OnDrop, Hook::Drop, Pointer) |
           SMITHY_HOOK_BIT(T, OnPointerDown, Hook::PointerDown, Pointer) |
           SMITHY_HOOK_BIT(T, OnPointerUp, Hook::PointerUp, Pointer) |
           SMITHY_HOOK_BIT(T, OnPointerClick, Hook::PointerClick, Pointer);
}
