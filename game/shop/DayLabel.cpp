#include "game/shop/DayLabel.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/TextLabel.h"
#include "game/flow/LevelChanger.h"
#include "game/presentation/LocalText.h"
#include "game/shop/ShopManager.h"

void DayLabel::OnFirstFrame() { Refresh(); }

void DayLabel::Refresh() {
    const ShopManager* ledger = ShopManager::instance.get();
    const int32_t day = ledger ? ledger->day : 1;
    if (label) label->SetText(LocalText("day.label", {std::to_string(day)}));
    if (LevelChanger* changer = LevelChanger::InScene()) changer->daycount = day;
}

void DayLabel::Bind(ClassBinder<DayLabel> b) {
    b.Field("label", &DayLabel::label);
    b.Method("Refresh", &DayLabel::Refresh);
}
