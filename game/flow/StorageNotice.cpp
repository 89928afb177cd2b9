/*
 * Listens for refusals from the data folder from creation to destruction; the first one logs a
 * warning and shows the panel until a routine hides it.
 */
#include "game/flow/StorageNotice.h"

#include "engine/core/FirstCopyWins.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"

Ref<StorageNotice> StorageNotice::instance;

void StorageNotice::Bind(ClassBinder<StorageNotice> b) {
    b.Field("panel", &StorageNotice::panel);
    b.Field("seconds", &StorageNotice::seconds);
}

void StorageNotice::OnCreate() {
    // A later copy leaves before registering, so its listener_ stays 0 and OnDestroy removes
    // nothing.
    if (!ClaimFirstCopy(instance, *this, LaterCopyGoes::WholeObject)) return;
    if (panel) panel->SetActive(false);
    listener_ = DataFolder::AddRefusalListener([self = Ref<StorageNotice>(this)](const std::string& why) {
        if (self) self->Refused(why);
    });
}

void StorageNotice::OnDestroy() {
    if (listener_) DataFolder::RemoveRefusalListener(listener_);
    listener_ = 0;
}

void StorageNotice::Refused(const std::string& why) {
    if (told_) return;
    // Set before the panel test, so without a panel the warning is still logged only once.
    told_ = true;
    Log::Warning("the storage refused to keep the game (" + why + "); the last save is kept");
    if (!panel) return;
    panel->SetActive(true);
    StartRoutine(HideLater());
}

Routine StorageNotice::HideLater() {
    co_await RealSeconds{seconds};
    if (panel) panel->SetActive(false);
}
