#include "game/shop/ShopSign.h"

#include "engine/core/SceneObject.h"
#include "game/presentation/AnimManager.h"
#include "game/shop/ShopManager.h"

// The ledger announces money, reputation and stock, not the queue's advance: the sign looks.
void ShopSign::OnFrame() {
    const ShopManager* ledger = ShopManager::instance.get();
    if (!ledger || !sign) return;
    const int open = ledger->npcQueueIndex < static_cast<int>(ledger->npcQueue.size()) ? 1 : 0;
    if (open == shown_) return;
    shown_ = open;
    if (open) sign->setTrue();
    else sign->setFalse();
}

void ShopSign::Bind(ClassBinder<ShopSign> b) { b.Field("sign", &ShopSign::sign); }
