/*
 * Fills a gem row at the first frame and again whenever Refresh is called, which InventoryUI does
 * for its gem panel when a gem count changes. The count is read afresh from the store and is not
 * kept here.
 */
#include "game/inventory/GemSlot.h"

#include <string>

#include "engine/ui/Image.h"
#include "engine/ui/TextLabel.h"
#include "game/inventory/InventorySystem.h"

void GemSlot::OnFirstFrame() {
    if (gemImage && gemData) gemImage->sprite = gemData->gemArt;
    Refresh();
}

void GemSlot::Refresh() {
    if (!gemData) return;
    // Without a store the row shows x0.
    const int32_t n = InventorySystem::instance ? InventorySystem::instance->GetGemAmount(gemData) : 0;
    if (gemName) gemName->SetText(gemData->name + " Gem\t\tx" + std::to_string(n));
    if (amountText) amountText->SetText("x" + std::to_string(n));
}

void GemSlot::Bind(ClassBinder<GemSlot> b) {
    b.Field("gemData", &GemSlot::gemData);
    b.Field("gemImage", &GemSlot::gemImage);
    b.Field("gemName", &GemSlot::gemName);
    b.Field("amountText", &GemSlot::amountText);
    b.Method("Refresh", &GemSlot::Refresh);
}
