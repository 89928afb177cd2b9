/*
 * Makes, prices, names and stores finished items. Make prices the kind through SaleCostOf before
 * it creates anything, so a failed craft leaves no half-built item. The cost is then kept in the
 * item, while the grade word is worked out from the score at each call. The codec at the end reads
 * through the fields registered in Bind but writes its keys by hand, so the two lists must agree.
 */
#include "game/inventory/CraftedItem.h"

#include "engine/core/Log.h"
#include "game/Saturating.h"

void itemSaveData::Bind(ClassBinder<itemSaveData> b) {
    b.Field("itemName", &itemSaveData::itemName);
    b.Field("gemName", &itemSaveData::gemName);
    b.Field("itemGrade", &itemSaveData::itemGrade);
}

void CraftedItem::Bind(ClassBinder<CraftedItem> b) {
    b.Field("data", &CraftedItem::data);
    b.Field("gData", &CraftedItem::gData);
    b.Field("scoreVal", &CraftedItem::scoreVal);
    b.Field("Cost", &CraftedItem::Cost);
}

bool CraftedItem::SaleCostOf(const ItemData& kind, const PriceList& prices, int32_t& cost, std::string& why) {
    cost = 0;
    // Tested before the price list, so a kind without materials succeeds even when there is none.
    if (kind.materials.empty()) return true;
    if (!prices) {
        why = "there is no shop ledger to price its materials";
        return false;
    }
    // Summed apart from cost, which stays 0 on failure: with a first price of 30 and a second one
    // missing, the caller gets 0, not 30. A material listed twice is added twice.
    int32_t total = 0;
    for (const auto& material : kind.materials) {
        auto price = prices(material);
        if (!price) {
            why = "material '" + material + "' has no price in the shop's price list";
            return false;
        }
        total = Saturating::Add(total, *price);
    }
    cost = total;
    return true;
}

std::shared_ptr<CraftedItem> CraftedItem::Make(std::shared_ptr<const ItemData> source, int32_t score,
                                               const PriceList& prices, std::shared_ptr<const GemData> gem) {
    if (!source) {
        Log::Error("Cannot make an item: no item kind was given");
        return nullptr;
    }
    int32_t cost = 0;
    std::string why;
    if (!SaleCostOf(*source, prices, cost, why)) {
        Log::Error("Cannot make " + source->ID + ": " + why);
        return nullptr;
    }
    auto item = std::make_shared<CraftedItem>();
    item->data = std::move(source);
    item->gData = std::move(gem);
    item->scoreVal = score;
    item->Cost = cost;
    return item;
}

void CraftedItem::Socket(std::shared_ptr<const GemData> gem) { gData = std::move(gem); }

// Only names and the score are kept: Cost is not part of this form, and a missing kind or gem
// becomes an empty name.
itemSaveData CraftedItem::GetSaveData() const {
    itemSaveData s;
    s.itemName = data ? data->ID : std::string();
    s.gemName = gData ? gData->name : std::string();
    s.itemGrade = scoreVal;
    return s;
}

const std::string& CraftedItem::GradeWord() const {
    // Static because the result is a reference, which must outlive the call. A word from the
    // grades lives in the kind's data instead, so it lasts only as long as that does.
    static const std::string none;
    if (!data || (scoreVal >= kMiddleFrom && scoreVal < kHighFrom)) return none;
    const size_t entry = scoreVal >= kHighFrom ? 1 : 0;
    // A kind with a single grade has no entry 1, so a score of 2000 gives it no word.
    return entry < data->itemGrades.size() ? data->itemGrades[entry] : none;
}

std::string CraftedItem::DisplayName() const { return GradeWord() + " " + (data ? data->ID : std::string()); }

std::string FieldCodec<std::shared_ptr<CraftedItem>>::Read(const json& j, std::shared_ptr<CraftedItem>& v,
                                                           const FieldContext& ctx) {
    if (j.is_null()) {
        v = nullptr;
        return {};
    }
    const ClassInfo* info = ClassRegistry::Instance().FindByType<CraftedItem>();
    if (!info) return "crafted items are not registered";
    // Filled apart from v, so an error in the fields or a missing kind leaves the caller's item as
    // it was.
    auto item = std::make_shared<CraftedItem>();
    FieldContext inner = ctx;
    inner.field.clear();
    if (auto err = info->ReadFields(item.get(), j, inner); !err.empty()) return err;
    if (!item->data) return "a crafted item needs its kind in \"data\"";
    v = std::move(item);
    return {};
}

json FieldCodec<std::shared_ptr<CraftedItem>>::Write(const std::shared_ptr<CraftedItem>& v) {
    if (!v) return nullptr;
    return {{"data", FieldCodec<std::shared_ptr<const ItemData>>::Write(v->data)},
            {"gData", FieldCodec<std::shared_ptr<const GemData>>::Write(v->gData)},
            {"scoreVal", v->scoreVal},
            {"Cost", v->Cost}};
}
