#pragma once
// The keyboard's way through a screen, for players who cannot use a pointer well. Tab and
// Shift+Tab step through the controls in reading order; once one has the focus, the arrow keys
// move to the nearest control in their direction; Enter or Space presses it (an input field
// starts taking typed text). What a finger drags (a gem, the item on the counter) is picked up
// with Enter, carried with Tab or the arrows to a place that takes drops, and put down there with
// Enter; Escape puts it back. A key the focus used is taken from the game (a Space that pressed a
// button strikes nothing). The renderer draws a ring around the focused element; a press of the
// mouse or a finger hides it and clears the focus, so touch play is as it was.
#include <optional>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"

class SceneObject;
class UiSystem;
enum class Key : int;

class KeyboardFocus {
public:
    // The pointer id the keyboard's clicks, drags and drops carry.
    static constexpr int kPointerId = -1;

    void Run(UiSystem& ui);
    void PointerPressed(UiSystem& ui);
    void Clear();
    SceneObject* focused() const { return focused_.get(); }
    SceneObject* carried() const { return carried_.get(); }
    // Where the ring goes, in the reference layout; nothing while no focus shows.
    std::optional<Rect> Ring() const;

private:
    struct Stop {
        SceneObject* object = nullptr;
        Rect rect;  // reference layout
    };
    std::vector<Stop> Stops(const UiSystem& ui) const;
    void Step(const std::vector<Stop>& stops, int by);
    bool MoveToward(const std::vector<Stop>& stops, Vec2 direction);
    bool Press(UiSystem& ui, const std::vector<Stop>& stops);  // false: the key was not for the focus
    void PickUp(UiSystem& ui, SceneObject& source);
    void PutDown(UiSystem& ui, SceneObject* target);
    void FollowFocus();
    void Take(Key k);

    Ref<SceneObject> focused_;
    Ref<SceneObject> carried_;     // the handler of the drag
    Ref<SceneObject> pickedFrom_;  // the element the drag began on
};
