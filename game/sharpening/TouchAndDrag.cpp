#include "game/sharpening/TouchAndDrag.h"

#include "engine/core/Camera.h"
#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "game/sharpening/GrindstoneHandler.h"

void TouchAndDrag::Bind(ClassBinder<TouchAndDrag> b) {
    b.State("startPos", &TouchAndDrag::startPos);
    b.State("dragging", &TouchAndDrag::dragging);
    b.Method("ResetPosition", &TouchAndDrag::ResetPosition);
}

void TouchAndDrag::OnFirstFrame() { startPos = transform().position(); }

TouchAndDrag::Phase TouchAndDrag::ReadPointer(Vec2& screen, Vec2& lastMouse) {
    if (Input::touchCount() > 0) {
        const Touch t = Input::GetTouch(0);
        screen = t.position;
        switch (t.phase) {
            case TouchPhase::Began: return Phase::Began;
            case TouchPhase::Moved: return Phase::Moved;
            case TouchPhase::Stationary: return Phase::Still;
            // A touch the platform takes away lets go of the blade like a lifted finger.
            case TouchPhase::Ended:
            case TouchPhase::Canceled: return Phase::Ended;
        }
        return Phase::None;
    }
    // The mouse stands in for the finger on the desktop.
    screen = Input::mousePosition();
    if (Input::GetMouseButtonDown(0)) {
        lastMouse = screen;
        return Phase::Began;
    }
    if (Input::GetMouseButtonUp(0)) return Phase::Ended;
    const bool moved = screen != lastMouse;
    lastMouse = screen;
    if (Input::GetMouseButton(0)) return moved ? Phase::Moved : Phase::Still;
    return Phase::None;
}

bool TouchAndDrag::IsUnder(Vec2 screen) const {
    const Camera* camera = Camera::main();
    if (!camera) return false;
    const Vec2 world = camera->ScreenToWorldPoint(screen).xy();
    // The grindstone's trigger may lie over the blade; any collider of the blade's own will do.
    for (Collider2D* hit : Physics2D::OverlapPointAll(world))
        if (&hit->gameObject() == &gameObject()) return true;
    return false;
}

void TouchAndDrag::ReadKeys() {
    // Paused, the keys are the pause menu's; a key the UI's focus used never reaches here.
    if (Time::timeScale() <= 0) return;
    if (!Input::GetKeyDown(Key::Space) && !Input::GetKeyDown(Key::Return)) return;
    if (onStoneByKey_) {
        ResetPosition();
        return;
    }
    if (dragging) return;  // a finger has it
    const GrindstoneHandler* stone = Engine::Current().FindObjectOfType<GrindstoneHandler>();
    if (!stone) return;
    // Where a finger would hold it: the blade's own collider over the middle of the stone's contact.
    Vec2 at = stone->transform().position().xy();
    if (const Collider2D* contact = stone->gameObject().GetComponent<Collider2D>()) at = contact->WorldShape().center;
    const Vec3 here = transform().position();
    if (const Collider2D* own = gameObject().GetComponent<Collider2D>()) at = at - (own->WorldShape().center - here.xy());
    transform().SetPosition(Vec3{at.x, at.y, here.z});
    dragging = true;
    onStoneByKey_ = true;
}

void TouchAndDrag::OnFrame() {
    ReadKeys();
    if (onStoneByKey_) return;
    Vec2 screen;
    const Phase phase = ReadPointer(screen, lastMouse_);
    if (phase == Phase::None) return;
    if (phase == Phase::Began && IsUnder(screen)) dragging = true;
    if (dragging && phase == Phase::Moved)
        if (const Camera* camera = Camera::main()) {
            const Vec3 world = camera->ScreenToWorldPoint(screen);
            transform().SetPosition(Vec3{world.x, world.y, 0});
        }
    if (phase == Phase::Ended) ResetPosition();
}

void TouchAndDrag::ResetPosition() {
    dragging = false;
    onStoneByKey_ = false;
    transform().SetPosition(startPos);
}
