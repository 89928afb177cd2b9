/*
 * On the first frame, swaps the target's sprite for the one filed under the current item's kind
 * ID.
 */
#include "game/forging/ForgingBlank.h"

#include "engine/core/SceneObject.h"
#include "engine/core/SpriteRenderer.h"
#include "game/inventory/InventorySystem.h"

void ForgingBlank::OnFirstFrame() {
    InventorySystem* store = InventorySystem::instance.get();
    if (!store || !target) return;
    const auto item = store->GetCurrentItem();
    if (!item) return;
    // A kind mapped to a null picture is treated like one not listed.
    if (auto it = blanks.find(item->ID); it != blanks.end() && it->second) target->sprite = it->second;
}

void ForgingBlank::Bind(ClassBinder<ForgingBlank> b) {
    b.Field("blanks", &ForgingBlank::blanks);
    b.Field("target", &ForgingBlank::target);
}
