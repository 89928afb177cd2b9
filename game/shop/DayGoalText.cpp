#include "game/shop/DayGoalText.h"

#include "engine/core/SceneObject.h"
#include "engine/services/Services.h"
#include "engine/ui/TextLabel.h"
#include "game/presentation/LocalText.h"
#include "game/shop/ShopManager.h"

void DayGoalText::OnEnable() { Refresh(); }

void DayGoalText::OnFrame() {
    const LocalizationService& texts = Services::Localization();
    const ShopManager* ledger = ShopManager::instance.get();
    const int count = ledger ? static_cast<int>(ledger->npcQueue.size()) : 0;
    if (texts.revision() != shownRevision_ || count != shownCount_) Refresh();
}

void DayGoalText::Refresh() {
    LocalizationService& texts = Services::Localization();
    if (!texts.initialized()) {
        texts.Initialize();
        return;
    }
    const ShopManager* ledger = ShopManager::instance.get();
    shownCount_ = ledger ? static_cast<int>(ledger->npcQueue.size()) : 0;
    shownRevision_ = texts.revision();
    TextLabel* label = gameObject().GetComponent<TextLabel>();
    if (label) label->SetText(LocalText(firstLineKey, {std::to_string(shownCount_)}) + "\n" + LocalText(secondLineKey));
}

void DayGoalText::Bind(ClassBinder<DayGoalText> b) {
    b.Field("firstLineKey", &DayGoalText::firstLineKey);
    b.Field("secondLineKey", &DayGoalText::secondLineKey);
}
