/*
 * Keeps a canvas registered with the UiSystem while it is enabled.
 */
#include "engine/ui/Canvas.h"

#include "engine/core/Engine.h"
#include "engine/ui/UiSystem.h"

void Canvas::OnEnable() {
    if (Engine* e = Engine::TryCurrent()) {
        auto& ui = e->System<UiSystem>();
        enableOrder_ = ui.NextEnableOrder();
        ui.AddCanvas(*this);
    }
}

void Canvas::OnDisable() {
    // With no engine, or no UiSystem in it, there is nothing to leave.
    if (Engine* e = Engine::TryCurrent())
        if (auto* ui = e->FindSystem<UiSystem>()) ui->RemoveCanvas(*this);
}

void Canvas::Bind(ClassBinder<Canvas> b) { b.Field("sortingOrder", &Canvas::sortingOrder); }
