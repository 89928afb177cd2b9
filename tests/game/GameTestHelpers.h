#pragma once
// Small helpers shared by the game tests: records and ledgers made in code.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/Game.h"
#include "engine/core/ContentLibrary.h"
#include "engine/core/Log.h"
#include "game/content/GemData.h"
#include "game/content/ItemData.h"
#include "game/shop/ShopManager.h"

inline std::shared_ptr<const ItemData> MakeKind(std::string id, std::vector<std::string> materials = {},
                                                std::vector<int32_t> amounts = {}) {
    auto k = std::make_shared<ItemData>();
    k->ID = std::move(id);
    k->itemGrades = {"Crude", "Masterwork"};
    k->materials = std::move(materials);
    k->materialAmount = amounts.empty() ? std::vector<int32_t>(k->materials.size(), 1) : std::move(amounts);
    return k;
}

inline std::shared_ptr<const GemData> MakeGem(std::string name, std::string affix = "of Testing") {
    auto g = std::make_shared<GemData>();
    g->name = std::move(name);
    g->affixText = std::move(affix);
    return g;
}

// A ledger made in code: the fields are set before its creation hook runs, as a scene would.
inline ShopManager& MakeLedger(Game& game, std::vector<std::string> names, std::vector<int32_t> prices,
                               const std::string& objectName = "Ledger") {
    SceneObject& o = game.engine().CreateObject(objectName);
    o.InitActive(false);
    auto& ledger = o.AddComponent<ShopManager>();
    ledger.materialsNames = std::move(names);
    ledger.materialsCostInOrder = std::move(prices);
    o.SetActive(true);
    return ledger;
}

inline bool LogHas(LogLevel level, const std::string& part) {
    for (const auto& e : Log::Entries())
        if (e.level == level && e.text.find(part) != std::string::npos) return true;
    return false;
}

// Whether a line of the given level reads exactly `text` (a number must not match inside 15 or 50).
inline bool LogHasLine(LogLevel level, const std::string& text) {
    for (const auto& e : Log::Entries())
        if (e.level == level && e.text == text) return true;
    return false;
}

inline int ErrorCount() {
    int n = 0;
    for (const auto& e : Log::Entries()) n += e.level == LogLevel::Error;
    return n;
}
