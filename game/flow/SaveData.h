#pragma once
// The save file's record. The first five members are the file's fixed shape, in file order;
// the optional ones after them carry what a full restore needs and are left out of the file
// when they hold nothing, so a file written from a manager's defaults is the fixed shape alone.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/FieldCodec.h"
#include "game/inventory/CraftedItem.h"
#include "game/notebook/Notebook.h"

class GameManager;

class SaveData {
public:
    int32_t currency = 0;
    std::vector<itemSaveData> inventorySaveData;
    std::vector<std::string> customerQueue;  // the day's queue, by character name
    std::vector<itemSaveData> givenItems;    // one per customer served; an empty itemName: no sale
    int32_t queueIndex = 0;

    std::optional<int32_t> dayCount;
    std::optional<double> reputation;
    std::map<std::string, int32_t> gemInventory;        // gem name -> count
    std::map<std::string, int32_t> materialsInventory;  // material -> units in stock
    std::optional<std::string> itemType;                // the kind picked for the next craft
    std::optional<int32_t> itemScore;                   // score of the craft in progress
    std::optional<std::string> pickedKind;              // the kind picked on the shop screen
    std::optional<std::string> scene;                   // where it was saved
    std::optional<bool> consent;                        // the consent question was answered
    std::optional<bool> tracking;                       // the answer allowed collection
    std::map<std::string, int32_t> season;              // the season's tally so far
    std::optional<std::string> bestSaleItem;            // the kind of the season's best sale
    std::optional<Notebook> notebook;                   // the smith's notebook, a page per customer met
    std::vector<std::string> introducedToday;           // characters already introduced that day

    SaveData() = default;
    explicit SaveData(const GameManager& manager);
};

// The manager's arrays of saved items in state dumps, as the file has them.
template <>
struct FieldCodec<itemSaveData> {
    static std::string Read(const json& j, itemSaveData& v, const FieldContext& ctx);
    static json Write(const itemSaveData& v) {
        return json{{"itemName", v.itemName}, {"gemName", v.gemName}, {"itemGrade", v.itemGrade}};
    }
    static void Remap(itemSaveData&, const RemapTable&) {}
};
