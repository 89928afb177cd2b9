/*
 * Names the object hit at a reference point: empty for none, "(no ui)" without a UiSystem.
 */
#include "UiFixture.h"

#include "engine/ui/UiSystem.h"

std::string UiFixture::HitName(Vec2 reference) {
    auto* ui = engine().FindSystem<UiSystem>();
    if (!ui) return "(no ui)";
    SceneObject* o = ui->HitTest(Screen::ReferenceToScreen(reference));
    return o ? o->name : "";
}
