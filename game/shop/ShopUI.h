#pragma once
// The shop screen: money, the reputation slider, one stock label and buy button per material,
// the sell-back button, one button per item kind that picks it, and the craft confirmation.
// Everything it shows lives in the ledger; this only displays it (following the ledger's changes)
// and forwards the commands.
// Found by the tag "ShopCanvas".
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/ClassBinder.h"
#include "engine/core/Component.h"
#include "engine/core/Subscription.h"
#include "game/content/ItemData.h"

class Button;
class ShopManager;
class SceneObject;
class Slider;
class TextLabel;

class ShopUI : public Component {
public:
    // --- Set by the scene -----------------------------------------------------------------
    Ref<TextLabel> nMoneyText;
    Ref<SceneObject> confirmationPanel;
    Ref<TextLabel> confirmationText;
    Ref<TextLabel> ItemMaterialsCost;
    Ref<SceneObject> priceInputField;
    Ref<Button> yesButtonChecker;                       // confirms the craft
    std::vector<Ref<TextLabel>> InventoryTextsInorder;  // one per material, in the ledger's order
    Ref<Slider> bar;                                    // reputation
    Ref<TextLabel> noticeText;                          // short refusals; the question label when unset
    std::string forgeScene = "ForgingScene";            // where a confirmed craft goes
    std::string fullInventoryNotice = "Your racks are full!\nSell something first.";
    std::string finishSaleNotice = "Finish the sale first!";

    // --- Play state -------------------------------------------------------------------------
    std::map<std::string, Ref<TextLabel>> inventoryTexts;  // material -> its stock label
    bool craftConfirmed = false;                           // on the way to the forge: no more picks or confirms

    void OnFirstFrame() override;
    void OnDestroy() override;

    void RefreshMoney();
    void SetRep();
    void SelectItem(std::shared_ptr<const ItemData> item);
    void incrementMaterials(std::string materialName);
    void ResetInventory();
    // Confirms the craft: checks again, takes the materials, fixes the kind and goes to the forge.
    void makeItem();
    void ShowPriceInputField();

    // "A x2, B x1, " for a kind: each material, " x", its amount and ", ".
    static std::string RequirementText(const ItemData& kind);
    // The kind's name in the player's language.
    static std::string KindName(const ItemData& kind);
    static std::string MaterialName(const std::string& material);
    // Whether the confirm button can be pressed now.
    bool CanConfirm() const;

    static void Bind(ClassBinder<ShopUI> b);

private:
    static bool CustomerHoldsItem();
    void Listen(ShopManager& ledger);
    void RefreshStockLabels();
    void RefreshStockLabel(const std::string& materialName);
    void RefreshConfirmButton();
    void Notice(const std::string& text);
    Subscription ledgerChanges_;
};
