#pragma once
// Lets a finger (or, where there is no touch screen, the mouse) pick up the blade and move it.
// Only the first touch counts; lifting or losing it puts the blade back where it stood.
// On a keyboard, Space or Enter lays the blade on the grindstone and the next press lifts it.
#include "engine/core/ClassBinder.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"

class TouchAndDrag : public Component {
public:
    Vec3 startPos;          // where the blade stood at set-up
    bool dragging = false;  // the current touch grabbed the blade

    void OnFirstFrame() override;
    void OnFrame() override;

    void ResetPosition();

    static void Bind(ClassBinder<TouchAndDrag> b);

private:
    enum class Phase { None, Began, Moved, Still, Ended };
    // The pointer this frame: the first touch, else the left mouse button.
    static Phase ReadPointer(Vec2& screen, Vec2& lastMouse);
    bool IsUnder(Vec2 screen) const;
    void ReadKeys();
    Vec2 lastMouse_;
    bool onStoneByKey_ = false;  // laid on the stone with a key, held there until the next press
};
