/*
 * Shows the ledger on the shop screen and turns the player's clicks into purchases, sales back and
 * crafts. It keeps no amounts of its own: a click changes ShopManager, and the ledger's `changed`
 * signal then redraws the labels and the confirm button. A craft takes two steps: SelectItem puts
 * the kind into the ledger and opens the panel, then makeItem checks again, takes the materials
 * and leads on to the forge. Once craftConfirmed is set, both steps refuse.
 */
#include "game/shop/ShopUI.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/TextLabel.h"
#include "game/FirstDaySteps.h"
#include "game/flow/LevelChanger.h"
#include "game/inventory/InventorySystem.h"
#include "game/presentation/LocalText.h"
#include "game/presentation/LocalizedLabel.h"
#include "game/shop/Customer.h"
#include "game/shop/ForgeChooser.h"
#include "game/shop/ShopManager.h"

void ShopUI::Bind(ClassBinder<ShopUI> b) {
    b.Field("nMoneyText", &ShopUI::nMoneyText);
    b.Field("confirmationPanel", &ShopUI::confirmationPanel);
    b.Field("confirmationText", &ShopUI::confirmationText);
    b.Field("ItemMaterialsCost", &ShopUI::ItemMaterialsCost);
    b.Field("priceInputField", &ShopUI::priceInputField);
    b.Field("yesButtonChecker", &ShopUI::yesButtonChecker);
    b.Field("InventoryTextsInorder", &ShopUI::InventoryTextsInorder);
    b.Field("bar", &ShopUI::bar);
    b.Field("noticeText", &ShopUI::noticeText);
    b.Field("forgeScene", &ShopUI::forgeScene);
    b.Field("fullInventoryNotice", &ShopUI::fullInventoryNotice);
    b.Field("finishSaleNotice", &ShopUI::finishSaleNotice);
    b.State("craftConfirmed", &ShopUI::craftConfirmed);
    b.Method("RefreshMoney", &ShopUI::RefreshMoney);
    b.Method("SetRep", &ShopUI::SetRep);
    b.Method("SelectItem", &ShopUI::SelectItem);
    b.Method("incrementMaterials", &ShopUI::incrementMaterials);
    b.Method("ResetInventory", &ShopUI::ResetInventory);
    b.Method("makeItem", &ShopUI::makeItem);
    b.Method("ShowPriceInputField", &ShopUI::ShowPriceInputField);
}

void ShopUI::OnFirstFrame() {
    ShopManager* ledger = ShopManager::instance.get();
    if (!ledger) {
        Log::Error("ShopUI: no shop ledger to show");
        return;
    }
    inventoryTexts.clear();
    const auto& names = ledger->materialsNames;
    // Labels belong to materials by position. With six materials and four labels the first four
    // are paired, and the other two can be bought but show no count.
    if (InventoryTextsInorder.size() < names.size())
        Log::Error("ShopUI: " + std::to_string(InventoryTextsInorder.size()) + " stock labels for " +
                   std::to_string(names.size()) + " materials");
    for (size_t i = 0; i < names.size() && i < InventoryTextsInorder.size(); ++i) {
        inventoryTexts[names[i]] = InventoryTextsInorder[i];
        // A material never bought keeps the text the scene gave its label.
        if (ledger->HasStockEntry(names[i])) RefreshStockLabel(names[i]);
    }
    // The signal tells only of changes from now on, so the present state has to be drawn once by
    // hand. The stock labels come before this because later refreshes find them through the map
    // filled above.
    RefreshMoney();
    SetRep();
    RefreshConfirmButton();
    Listen(*ledger);
}

// The ledger outlives this screen, so the listening is ended with the screen.
void ShopUI::OnDestroy() { ledgerChanges_.Stop(); }

void ShopUI::Listen(ShopManager& ledger) {
    // The handler holds a Ref instead of a bare `this` and tests it at each call, so a signal that
    // comes after the screen is gone does nothing.
    Ref<ShopUI> self(this);
    ledgerChanges_.Listen(ledger, ledger.changed, [self](LedgerChange change) {
        if (!self) return;
        switch (change) {
            case LedgerChange::Money: self->RefreshMoney(); return;
            case LedgerChange::Reputation: self->SetRep(); return;
            // Stock also decides whether the picked kind can be made, so the button goes with the
            // labels. Money does not enter into CanConfirm, which is why its case leaves the
            // button alone.
            case LedgerChange::Stock:
                self->RefreshStockLabels();
                self->RefreshConfirmButton();
                return;
            case LedgerChange::Notebook: return;
        }
    });
}

void ShopUI::RefreshMoney() {
    if (nMoneyText && ShopManager::instance) nMoneyText->SetText(std::to_string(ShopManager::instance->money));
}

// Writes to the bar, not to the ledger. The fraction is cut off, not rounded, so 62.9 shows as 62.
void ShopUI::SetRep() {
    if (bar && ShopManager::instance)
        bar->SetValue(static_cast<float>(std::trunc(ShopManager::instance->reputationValue)));
}

std::string ShopUI::RequirementText(const ItemData& kind) {
    std::string text;
    for (size_t i = 0; i < kind.materials.size(); ++i) {
        // A missing amount is shown as x0, matching the 0 that the ledger's makeItem takes for it.
        const int32_t amount = i < kind.materialAmount.size() ? kind.materialAmount[i] : 0;
        text += MaterialName(kind.materials[i]) + " x" + std::to_string(amount) + ", ";
    }
    return text;
}

void ShopUI::SelectItem(std::shared_ptr<const ItemData> item) {
    // The kind is fixed once a craft is confirmed; a pick during the fade would be forged
    // with the first kind's materials.
    if (craftConfirmed || !item) return;
    ShopManager* ledger = ShopManager::instance.get();
    if (!ledger) return;
    // The ledger's copy decides which materials are taken, and the inventory store is told of the
    // same kind, so the two have to be set together.
    ledger->HoveredItem = item;
    if (InventorySystem::instance) InventorySystem::instance->SelectItem(item);
    if (ItemMaterialsCost) {
        // From here on the label tells the kind's needs, not the scene's invitation to pick one.
        if (auto* invitation = ItemMaterialsCost->gameObject().GetComponent<LocalizedLabel>())
            invitation->SetEnabled(false);
        ItemMaterialsCost->SetText(RequirementText(*item));
    }
    if (confirmationText) confirmationText->SetText(LocalText("shop.craft", {KindName(*item)}));
    // A notice from an earlier refused craft would otherwise stay beside the new pick.
    if (noticeText) noticeText->SetText("");
    if (confirmationPanel) confirmationPanel->SetActive(true);
    // Setting HoveredItem raises no signal, so the button has to be refreshed by hand, after the
    // new kind is in place.
    RefreshConfirmButton();
    FirstDaySteps::Tell(FirstDayStep::PickKind);
}

void ShopUI::incrementMaterials(std::string materialName) {
    ShopManager* ledger = ShopManager::instance.get();
    if (!ledger) return;
    ledger->incrementMaterials(materialName);  // the labels and the confirm button follow the ledger
}

void ShopUI::ResetInventory() {
    ShopManager* ledger = ShopManager::instance.get();
    if (!ledger) return;
    ledger->ResetInventory();  // the labels and the confirm button follow the ledger
}

namespace {
// A name the string tables do not know yet is shown as it stands.
std::string Translated(const std::string& prefix, const std::string& name) {
    const std::string key = prefix + name;
    const std::string text = LocalText(key);
    // Getting the key back unchanged is taken to mean there is no entry. A kind "sword" without
    // one then shows as "sword", not as "item.sword".
    return text == key ? name : text;
}
}  // namespace

std::string ShopUI::KindName(const ItemData& kind) { return Translated("item.", kind.ID); }

std::string ShopUI::MaterialName(const std::string& material) { return Translated("material.", material); }

bool ShopUI::CanConfirm() const {
    const ShopManager* ledger = ShopManager::instance.get();
    // The tests run from left to right, so the ledger and its kind are known to exist before the
    // kind is read. The button and makeItem share this one rule and so cannot disagree.
    return !craftConfirmed && ledger && ledger->HoveredItem && ledger->StockCovers(*ledger->HoveredItem);
}

void ShopUI::makeItem() {
    ShopManager* ledger = ShopManager::instance.get();
    InventorySystem* store = InventorySystem::instance.get();
    // The stock may have been sold back since the kind was picked: look again.
    if (!CanConfirm() || !store) {
        // Brings the button back in line with the state that caused the refusal.
        RefreshConfirmButton();
        return;
    }
    // Both refusals, for a full inventory and for a customer still holding an item, come before
    // the ledger is touched, so a refused craft costs no materials and stays open to another try.
    if (store->FullInventory()) {
        Notice(fullInventoryNotice);
        return;
    }
    if (CustomerHoldsItem()) {
        Notice(finishSaleNotice);
        return;
    }
    // Keeps its own hold on the kind, so the store is given the same one whose materials were
    // taken, even if the ledger's pick changes meanwhile.
    const auto kind = ledger->HoveredItem;
    ledger->makeItem();
    ledger->CountCraft();
    store->SelectItem(kind);
    store->itemScore = 0;  // a new craft's score starts here
    craftConfirmed = true;
    // craftConfirmed is part of CanConfirm but raises no signal, so the button is switched off
    // here.
    RefreshConfirmButton();
    if (confirmationPanel) confirmationPanel->SetActive(false);
    FirstDaySteps::Tell(FirstDayStep::ConfirmCraft);

    // Where the scene offers a choice of forge games, the player picks one first.
    if (ForgeChooser* chooser = Engine::Current().FindObjectOfType<ForgeChooser>()) return chooser->Open();
    // Reached only when the scene has no chooser; otherwise forgeScene is not used here.
    LevelChanger::FadeOrLoad(forgeScene);
}

bool ShopUI::CustomerHoldsItem() {
    SceneObject* o = Engine::Current().FindWithTag("customer");
    const Customer* customer = o ? o->GetComponent<Customer>() : nullptr;
    // With no customer in the scene the answer is false, so an empty counter does not hold up a
    // craft.
    return customer && customer->HoldsItem();
}

void ShopUI::ShowPriceInputField() {
    if (priceInputField) priceInputField->SetActive(true);
}

void ShopUI::RefreshStockLabels() {
    for (const auto& [name, label] : inventoryTexts) RefreshStockLabel(name);
}

void ShopUI::RefreshStockLabel(const std::string& materialName) {
    auto it = inventoryTexts.find(materialName);
    if (it == inventoryTexts.end() || !it->second || !ShopManager::instance) return;
    // Tells "never bought" from "none left": the first leaves the label alone, while stock that
    // was used up or sold back keeps its entry and shows 0.
    if (!ShopManager::instance->HasStockEntry(materialName)) return;
    it->second->SetText(std::to_string(ShopManager::instance->StockOf(materialName)));
}

void ShopUI::RefreshConfirmButton() {
    if (yesButtonChecker) yesButtonChecker->SetInteractable(CanConfirm());
}

void ShopUI::Notice(const std::string& text) {
    Log::Info("ShopUI: " + text);
    // Without a notice label the text takes the place of the craft question, which the next
    // SelectItem writes again. With neither label, only the log line above tells of it.
    if (noticeText) noticeText->SetText(text);
    else if (confirmationText) confirmationText->SetText(text);
}
