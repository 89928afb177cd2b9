/*
 * Picks the active camera and converts between screen pixels and world units. Both directions pass
 * through the reference layout, whose full height covers twice orthographicSize, with the camera's
 * position at its centre.
 */
#include "engine/core/Camera.h"

#include "engine/core/Engine.h"
#include "engine/core/Input.h"

Camera* Camera::main() {
    Engine* e = Engine::TryCurrent();
    if (!e) return nullptr;
    // A tagged object whose camera is missing or disabled does not end the search; the walk below
    // still runs.
    if (SceneObject* o = e->FindWithTag("MainCamera"))
        if (auto* c = o->GetComponent<Camera>(); c && c->isActiveAndEnabled()) return c;
    Camera* found = nullptr;
    e->ForEachObjectLooking([&](SceneObject& o) {
        // The callback cannot stop the walk, so later objects are skipped to keep the first match.
        if (found) return;
        if (auto* c = o.GetComponent<Camera>(); c && c->isActiveAndEnabled()) found = c;
    });
    return found;
}

float Camera::WorldPerPixel() const {
    return 2 * orthographicSize / (Screen::kReferenceHeight * Screen::ReferenceScale());
}

Vec3 Camera::ScreenToWorldPoint(Vec2 p) const {
    const Vec2 ref = Screen::ScreenToReference(p);
    const float unitsPerRef = 2 * orthographicSize / Screen::kReferenceHeight;
    const Vec3 c = transform().position();
    // With size 5, the layout's top edge lies (height / 2) * (10 / height) = 5 units above the
    // camera.
    return {c.x + (ref.x - Screen::ReferenceWidth() / 2) * unitsPerRef,
            c.y + (ref.y - Screen::kReferenceHeight / 2) * unitsPerRef, 0};
}

Vec2 Camera::WorldToScreenPoint(Vec3 w) const { return projection()(w); }

Vec2 Camera::Projection::operator()(Vec3 w) const {
    const Vec2 ref{(w.x - at.x) / unitsPerRef + halfWidth, (w.y - at.y) / unitsPerRef + Screen::kReferenceHeight / 2};
    return Screen::ReferenceToScreen(ref);
}

Camera::Projection Camera::projection() const {
    return {2 * orthographicSize / Screen::kReferenceHeight, transform().position(), Screen::ReferenceWidth() / 2};
}

void Camera::Bind(ClassBinder<Camera> b) {
    b.Field("orthographicSize", &Camera::orthographicSize);
    b.Field("backgroundColor", &Camera::backgroundColor);
}
