#include "game/inventory/GemDrop.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/ui/TextLabel.h"
#include "game/inventory/InventorySystem.h"
#include "game/inventory/InventoryUI.h"
#include "game/inventory/SocketGem.h"

void GemDrop::Dismiss() {
    if (confirmationWindow) confirmationWindow->SetActive(false);
}

void GemDrop::OnDrop(PointerEvent& e) {
    // The press may have begun on a child of the dragged gem.
    SocketGem* gem = e.pressed ? e.pressed->GetComponentInParent<SocketGem>() : nullptr;
    if (!gem || !gem->GetGemData()) return;
    if (confirmationWindow && confirmationWindow->activeInHierarchy()) return;  // one question at a time
    // Asking to socket into nothing would let the confirm control act on a stale index.
    SceneObject* screen = Engine::Current().FindWithTag("InventoryCanvas");
    InventoryUI* ui = screen ? screen->GetComponent<InventoryUI>() : nullptr;
    if (!ui || !ui->IsViewingItem()) {
        Log::Info("no item to socket");
        return;
    }
    InventorySystem* store = InventorySystem::instance.get();
    if (!store) return;
    store->selectedGem = gem->GetGemData();
    if (store->GetGemAmount(store->selectedGem) <= 0) {
        Log::Info("not enough gems");
        return;
    }
    if (!confirmationWindow) return;
    if (auto* question = confirmationWindow->GetComponentInChildren<TextLabel>(true))
        question->SetText("Socket " + store->selectedGem->name + " Gem?");
    confirmationWindow->SetActive(true);
}

void GemDrop::Bind(ClassBinder<GemDrop> b) {
    b.Field("acceptedObj", &GemDrop::acceptedObj);
    b.Field("confirmationWindow", &GemDrop::confirmationWindow);
    b.Method("Dismiss", &GemDrop::Dismiss);
}
