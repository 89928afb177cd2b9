#include "game/presentation/LocalizedLabel.h"

#include "engine/core/SceneObject.h"
#include "engine/services/Services.h"
#include "engine/ui/TextLabel.h"

void LocalizedLabel::OnEnable() {
    if (!label) label = gameObject().GetComponent<TextLabel>();
    LocalizationService& texts = Services::Localization();
    if (!texts.initialized()) texts.Initialize();
    Refresh();
}

void LocalizedLabel::OnFrame() {
    const LocalizationService& texts = Services::Localization();
    if (texts.revision() != shownRevision_ || texts.initialized() != shownLoaded_) Refresh();
}

void LocalizedLabel::Refresh() {
    LocalizationService& texts = Services::Localization();
    shownRevision_ = texts.revision();
    shownLoaded_ = texts.initialized();
    // Until the texts are loaded the label keeps what the scene gave it.
    if (label && shownLoaded_ && !key.empty()) label->SetText(texts.Get(key));
}

void LocalizedLabel::Bind(ClassBinder<LocalizedLabel>& b) {
    b.Field("key", &LocalizedLabel::key);
    b.Field("label", &LocalizedLabel::label);
}
