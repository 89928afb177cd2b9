#pragma once
// The shop ledger: one persistent object for the whole run. This holds its foundation, the
// instance slot and the material price list; money, reputation, stock, the day's queue and the
// sales record join it in this class.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/ClassBinder.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

class ShopManager : public Component {
public:
    // The one live ledger; empty until the first is created. A later copy loses its component.
    static Ref<ShopManager> instance;

    // --- Price list ---------------------------------------------------------------------------
    std::vector<std::string> materialsNames;    // purchasable materials, in shop order
    std::vector<int32_t> materialsCostInOrder;  // unit price of materialsNames[i]
    std::map<std::string, int32_t> MaterialsData;  // name -> unit price, built by the creation hook

    // --- The rest of the ledger (money, reputation, stock, queue, sales record) goes here ---

    void OnCreate() override;

    // The unit price of a material, or nothing when the price list has none.
    std::optional<int32_t> PriceOf(const std::string& materialName) const;

    static void Bind(ClassBinder<ShopManager>& b);

private:
    void BuildPriceList();
    // Every item kind of the content must be able to price its materials here.
    void CheckItemKindsArePriced() const;
    void SwitchToMenuMusic();
    std::string Where(const char* field) const;
    std::string sceneFile_;  // where the ledger was placed, for error messages
};
