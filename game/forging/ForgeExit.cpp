/*
 * Chooses the scene that follows forging: practice is asked first, then the weapon's kind, and
 * Continue falls back to the shop when Leave finds no route.
 */
#include "game/forging/ForgeExit.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "game/inventory/InventorySystem.h"
#include "game/practice/PracticeRun.h"
#include "game/presentation/AudioManager.h"

bool ForgeExit::Leave(const std::string& weapon, const std::string& sharpeningScene, const std::string& shopScene) {
    // Practice must come before the kinds, or a practice shield would reach FinishCrafting.
    if (PracticeRun* practice = PracticeRun::Here()) {
        practice->Leave();
        return true;
    }
    if (weapon == "Shield" || weapon == "Hammer") {
        if (AudioManager* audio = AudioManager::instance.get()) audio->ChangeMusic("menu", false);
        Log::Info("loading customer scene");
        // No sharpening follows for these, so the craft is finished here.
        if (InventorySystem* store = InventorySystem::instance.get()) store->FinishCrafting();
        SceneManager::LoadScene(shopScene);
        return true;
    }
    if (weapon == "Dagger" || weapon == "Sword" || weapon == "Axe") {
        Log::Info("loading sharpening scene");
        SceneManager::LoadScene(sharpeningScene);
        return true;
    }
    // An empty or unlisted kind ends here with no scene loaded, so the caller still has to choose
    // one.
    return false;
}

void ForgeExit::Continue() {
    // Stays empty without a store or a current item; outside practice Leave then returns false and
    // the shop is loaded below.
    std::string weapon;
    if (InventorySystem* store = InventorySystem::instance.get())
        if (const auto& item = store->GetCurrentItem()) weapon = item->ID;
    if (!Leave(weapon, sharpeninglevel, shopScene)) {
        // Nothing is being crafted (the scene was opened on its own): the shop is the way out.
        Log::Warning("ForgeExit: no item kind is being forged; back to " + shopScene);
        SceneManager::LoadScene(shopScene);
    }
}

void ForgeExit::Bind(ClassBinder<ForgeExit> b) {
    b.Field("sharpeninglevel", &ForgeExit::sharpeninglevel);
    b.Field("shopScene", &ForgeExit::shopScene);
    b.Method("Continue", &ForgeExit::Continue);
}
