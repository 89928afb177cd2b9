#include "game/presentation/Popup.h"

#include "engine/core/SceneObject.h"
#include "engine/services/Services.h"

void Popup::OnFirstFrame() {
    PreferencesService& prefs = Services::Preferences();
    if (prefs.HasKey("PopupShown")) {
        if (popupObj) popupObj->SetActive(false);
        return;
    }
    if (popupObj) popupObj->SetActive(true);
    prefs.SetInt("PopupShown", 1);
    // Written out now: a player who quits from the popup should not be greeted again.
    prefs.Save();
}

void Popup::Bind(ClassBinder<Popup> b) { b.Field("popupObj", &Popup::popupObj); }
