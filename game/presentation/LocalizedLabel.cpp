/*
 * Subscribes to the localization service while enabled and writes the text of its key into a
 * label, at once and on every later notice.
 */
#include "game/presentation/LocalizedLabel.h"

#include "engine/core/SceneObject.h"
#include "engine/services/Services.h"
#include "engine/ui/TextLabel.h"

void LocalizedLabel::OnEnable() {
    if (!label) label = gameObject().GetComponent<TextLabel>();
    LocalizationService& texts = Services::Localization();
    if (!texts.initialized()) texts.Initialize();
    // The service holds the listener, so the listener checks that this component still exists
    // before using it.
    Ref<LocalizedLabel> self(this);
    listener_ = texts.AddChangeListener([self] {
        if (self) self->Refresh();
    });
    Refresh();
}

void LocalizedLabel::OnDisable() {
    Services::Localization().RemoveChangeListener(listener_);
    // Zero stands for no subscription, and FieldsChanged relies on it to leave a disabled label
    // alone.
    listener_ = 0;
}

void LocalizedLabel::FieldsChanged() {
    if (listener_) Refresh();
}

void LocalizedLabel::Refresh() {
    LocalizationService& texts = Services::Localization();
    // Until the texts are loaded the label keeps what the scene gave it.
    if (label && texts.initialized() && !key.empty()) label->SetText(texts.Get(key));
}

void LocalizedLabel::Bind(ClassBinder<LocalizedLabel> b) {
    b.Field("key", &LocalizedLabel::key);
    b.Field("label", &LocalizedLabel::label);
    b.OnChange(&LocalizedLabel::FieldsChanged);
}
