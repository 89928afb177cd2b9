/*
 * Takes a snapshot of the manager's progress for saving, and reads a single saved item from JSON.
 * Plain members are copied as they are, while optional ones are set only when the manager's value
 * differs from its empty state. A reputation of 0 thus leaves no value to write.
 */
#include "game/flow/SaveData.h"

#include "game/flow/GameManager.h"

SaveData::SaveData(const GameManager& m)
    : currency(m.currency),
      inventorySaveData(m.inventorySaveData),
      customerQueue(m.customerQueue),
      givenItems(m.givenItems),
      queueIndex(m.queueIndex),
      gemInventory(m.gemInventory),
      materialsInventory(m.materialsInventory),
      season(m.season) {
    // What a manager never set stays out of the file.
    if (m.dayCount != 0) dayCount = m.dayCount;
    if (m.reputation != 0) reputation = m.reputation;
    if (!m.itemType.empty()) itemType = m.itemType;
    if (m.itemScore != 0) itemScore = m.itemScore;
    if (!m.pickedKind.empty()) pickedKind = m.pickedKind;
    if (!m.scene.empty()) scene = m.scene;
    // A false answer is left unset, so the record holds either true or nothing.
    if (m.consent) consent = true;
    if (m.tracking) tracking = true;
    if (!m.bestSaleItem.empty()) bestSaleItem = m.bestSaleItem;
    if (!m.notebook.pages.empty()) notebook = m.notebook;
    introducedToday = m.introducedToday;
}

// Missing members keep their defaults. The result goes into `v` only after all present members
// were read, so an error leaves `v` unchanged.
std::string FieldCodec<itemSaveData>::Read(const json& j, itemSaveData& v, const FieldContext& ctx) {
    if (!j.is_object()) return "expected a saved item object, found " + JsonTypeName(j);
    itemSaveData s;
    if (j.contains("itemName")) {
        if (auto e = FieldCodec<std::string>::Read(j["itemName"], s.itemName, ctx); !e.empty()) return "itemName: " + e;
    }
    if (j.contains("gemName")) {
        if (auto e = FieldCodec<std::string>::Read(j["gemName"], s.gemName, ctx); !e.empty()) return "gemName: " + e;
    }
    if (j.contains("itemGrade")) {
        if (auto e = FieldCodec<int32_t>::Read(j["itemGrade"], s.itemGrade, ctx); !e.empty()) return "itemGrade: " + e;
    }
    v = std::move(s);
    return {};
}
