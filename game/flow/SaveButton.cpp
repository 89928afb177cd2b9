/*
 * Turns a button press into a save request and shows the outcome as text. The click handler writes
 * no text itself: it asks the game manager to save, and the manager's change signal, subscribed to
 * on the first frame, fills in the line. Saves started elsewhere therefore show up too. If no
 * manager exists on the first frame, nothing is subscribed.
 */
#include "game/flow/SaveButton.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/services/Services.h"
#include "engine/ui/Button.h"
#include "engine/ui/TextLabel.h"
#include "game/flow/GameManager.h"
#include "game/presentation/AudioManager.h"

void SaveButton::Bind(ClassBinder<SaveButton> b) {
    b.Field("confirmation", &SaveButton::confirmation);
    b.Method("SaveButtonClick", &SaveButton::SaveButtonClick);
}

void SaveButton::OnFirstFrame() {
    if (GameManager* manager = GameManager::Instance.get()) {
        Ref<SaveButton> self(this);
        saves_.Listen(*manager, manager->changed, [self](GameChange change) {
            // A save made while the menu is closed is ignored here; its text would otherwise be
            // waiting when the menu next opens, after OnDisable had cleared the line.
            if (!self || !self->confirmation || !self->isActiveAndEnabled()) return;
            if (change == GameChange::Saved) self->confirmation->SetText(Services::Localization().Get("pause.saved"));
            if (change == GameChange::SaveFailed)
                self->confirmation->SetText(Services::Localization().Get("pause.savefailed"));
        });
    }
    Button* button = gameObject().GetComponent<Button>();
    if (!button) {
        Log::Warning("SaveButton on '" + gameObject().name + "' has no button to listen to");
        return;
    }
    button->AddListener([self = Ref<SaveButton>(this)] {
        if (self) self->SaveButtonClick();
    });
}

void SaveButton::OnDestroy() { saves_.Stop(); }

void SaveButton::OnDisable() {
    // A closed and reopened menu should not still say it saved.
    if (confirmation) confirmation->SetText("");
}

void SaveButton::SaveButtonClick() {
    AudioManager::Click();
    GameManager* manager = GameManager::Instance.get();
    if (!manager) {
        Log::Error("SaveButton: no game manager to save with");
        return;
    }
    manager->SaveGame();  // the confirmation line follows the manager's signal
}
