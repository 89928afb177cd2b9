#include "game/shop/ForgeChooser.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "game/flow/LevelChanger.h"

void ForgeChooser::OnFirstFrame() {
    if (panel) panel->SetActive(false);
}

void ForgeChooser::Open() {
    chosen_ = false;
    if (panel) panel->SetActive(true);
    else ChooseBar();  // no panel in this scene: the timing bar, as before
}

bool ForgeChooser::open() const { return panel && panel->activeInHierarchy(); }

void ForgeChooser::ChooseBar() { Go(barScene); }

void ForgeChooser::ChooseZones() { Go(zoneScene); }

void ForgeChooser::Go(const std::string& scene) {
    if (chosen_) return;  // a second tap during the fade
    chosen_ = true;
    Log::Info("forge chosen: " + scene);
    LevelChanger::FadeOrLoad(scene);
}

void ForgeChooser::Bind(ClassBinder<ForgeChooser> b) {
    b.Field("panel", &ForgeChooser::panel);
    b.Field("barScene", &ForgeChooser::barScene);
    b.Field("zoneScene", &ForgeChooser::zoneScene);
    b.Method("Open", &ForgeChooser::Open);
    b.Method("ChooseBar", &ForgeChooser::ChooseBar);
    b.Method("ChooseZones", &ForgeChooser::ChooseZones);
}
