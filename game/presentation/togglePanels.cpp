/*
 * Flips the active state of one panel each time TogglePanel is called.
 */
#include "game/presentation/togglePanels.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"

void togglePanels::TogglePanel() {
    if (!UIpanel) return Log::Warning("togglePanels on '" + gameObject().name + "': no panel to toggle");
    // Reads the panel's own flag, not whether its parents are active.
    UIpanel->SetActive(!UIpanel->activeSelf());
    Log::Info("Panel activated");
}

void togglePanels::Bind(ClassBinder<togglePanels> b) {
    b.Field("UIpanel", &togglePanels::UIpanel);
    b.Method("TogglePanel", &togglePanels::TogglePanel);
}
