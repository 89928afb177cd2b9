#pragma once
// One finished piece of work: an item kind with its score, sale cost and gem. Shared by
// reference (the inventory, the counter); the sales record keeps copies.
// itemSaveData, the item's saved form, sits here with it.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/ClassBinder.h"
#include "engine/core/FieldCodec.h"
#include "game/content/GemData.h"
#include "game/content/ItemData.h"

// The saved form of an item: a small value record, copied.
class itemSaveData {
public:
    std::string itemName;   // the kind's ID
    std::string gemName;    // the gem's name; "" when the item holds none
    int32_t itemGrade = 0;  // the item's score

    static void Bind(ClassBinder<itemSaveData> b);
};

class CraftedItem {
public:
    // The unit price of a material, or nothing when the list has none. An empty function is no
    // price list at all.
    using PriceList = std::function<std::optional<int32_t>(const std::string& material)>;

    std::shared_ptr<const ItemData> data;  // never empty in an item that was made
    std::shared_ptr<const GemData> gData;  // empty until a gem is socketed
    int32_t scoreVal = 0;
    int32_t Cost = 0;  // sum of the kind's materials' unit prices when the item was made

    // Score bands of the grade word.
    static constexpr int32_t kMiddleFrom = 1000;
    static constexpr int32_t kHighFrom = 2000;

    CraftedItem() = default;
    // The copy for the sales record: data, gem, score and cost as they are; the cost is not
    // worked out again.
    CraftedItem(const CraftedItem&) = default;
    CraftedItem& operator=(const CraftedItem&) = default;

    // A new item priced from `prices`. Null, with the reason logged, when `source` is empty or a
    // material of it has no price: the craft then adds nothing.
    static std::shared_ptr<CraftedItem> Make(std::shared_ptr<const ItemData> source, int32_t score,
                                             const PriceList& prices, std::shared_ptr<const GemData> gem = nullptr);
    // The sale cost of a kind: each listed material once, at its unit price. False, with `why`,
    // when it cannot be priced. A kind without materials costs 0, price list or not.
    static bool SaleCostOf(const ItemData& kind, const PriceList& prices, int32_t& cost, std::string& why);

    // Replaces any gem already set; score and cost stay.
    void Socket(std::shared_ptr<const GemData> gem);
    itemSaveData GetSaveData() const;

    // The grade word for the score: entry 1 of the kind's grades from 2000, none from 1000 to
    // 1999, entry 0 below 1000 (negative scores too).
    const std::string& GradeWord() const;
    // Grade word, one space, ID: a middle-grade name begins with the space.
    std::string DisplayName() const;

    static void Bind(ClassBinder<CraftedItem> b);
};

// Items in component state (the inventory, the sales record) dump as their fields; an empty
// entry is null.
template <>
struct FieldCodec<std::shared_ptr<CraftedItem>> {
    static std::string Read(const json& j, std::shared_ptr<CraftedItem>& v, const FieldContext& ctx);
    static json Write(const std::shared_ptr<CraftedItem>& v);
    static void Remap(std::shared_ptr<CraftedItem>&, const RemapTable&) {}
};
