/*
 * Shows or hides a legend once, at the first frame, depending on whether its key is stored in the
 * preferences.
 */
#include "game/presentation/ZoneLegend.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/services/Services.h"

void ZoneLegend::OnFirstFrame() {
    SceneObject& shown = legend ? *legend : gameObject();
    if (key.empty()) {
        Log::Warning("ZoneLegend on " + gameObject().name + " has no key: its names stay up");
        return;
    }
    PreferencesService& prefs = Services::Preferences();
    if (prefs.HasKey(key)) {
        shown.SetActive(false);
        return;
    }
    shown.SetActive(true);
    // Saved at once, so the legend counts as seen even if the game closes during this visit.
    prefs.SetInt(key, 1);
    prefs.Save();
}

void ZoneLegend::Bind(ClassBinder<ZoneLegend> b) {
    b.Field("legend", &ZoneLegend::legend);
    b.Field("key", &ZoneLegend::key);
}
