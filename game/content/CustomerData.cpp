/*
 * Binds a customer's tastes and texts and checks that the record can serve the sales it allows.
 * The number of newspaper outcomes Validate asks for comes from CanBuyOtherKinds, which compares
 * the two taste lists with the item kinds in the content library.
 */
#include "game/content/CustomerData.h"

#include <algorithm>

#include "engine/core/ContentLibrary.h"

void CustomerData::Bind(ClassBinder<CustomerData> b) {
    b.Field("preferredItems", &CustomerData::preferredItems);
    b.Field("rejectedItems", &CustomerData::rejectedItems);
    b.Field("happyText", &CustomerData::happyText);
    b.Field("acceptText", &CustomerData::acceptText);
    b.Field("disappointText", &CustomerData::disappointText);
    b.Field("rejectText", &CustomerData::rejectText);
    b.Field("tooExpensive", &CustomerData::tooExpensive);
    b.Field("highPrice", &CustomerData::highPrice);
    b.Field("midPrice", &CustomerData::midPrice);
    b.Field("lowPrice", &CustomerData::lowPrice);
    b.Field("storyGraphics", &CustomerData::storyGraphics);
    b.Field("headlines", &CustomerData::headlines);
    b.Field("storyText", &CustomerData::storyText);
}

namespace {
// Kinds are matched by ID, not by pointer, and empty entries are skipped, so this can run on a
// list that has not been validated.
bool Names(const std::vector<std::shared_ptr<const ItemData>>& kinds, const std::string& id) {
    return std::any_of(kinds.begin(), kinds.end(), [&](const auto& k) { return k && k->ID == id; });
}
}  // namespace

// The answer depends on the item kinds the library holds at the time of the call, so Validate does
// too.
bool CustomerData::CanBuyOtherKinds() const {
    for (const auto& kind : ContentLibrary::Instance().All<ItemData>())
        if (!Names(preferredItems, kind->ID) && !Names(rejectedItems, kind->ID)) return true;
    return false;
}

std::string CustomerData::Validate() const {
    const std::pair<const char*, const std::vector<std::shared_ptr<const ItemData>>*> kinds[] = {
        {"preferredItems", &preferredItems}, {"rejectedItems", &rejectedItems}};
    for (const auto& [field, list] : kinds)
        for (size_t i = 0; i < list->size(); ++i)
            if (!(*list)[i]) return std::string("field '") + field + "': item " + std::to_string(i) + " is empty";
    for (size_t i = 0; i < storyGraphics.size(); ++i)
        if (!storyGraphics[i]) return "field 'storyGraphics': item " + std::to_string(i) + " is empty";
    // With kinds A, B and C, A loved and B refused, C is left over and two outcomes are needed; if
    // C is refused as well, one is enough.
    const size_t needed = CanBuyOtherKinds() ? 2 : 1;
    const std::pair<const char*, size_t> stories[] = {
        {"storyGraphics", storyGraphics.size()}, {"headlines", headlines.size()}, {"storyText", storyText.size()}};
    for (const auto& [field, count] : stories)
        if (count < needed)
            return std::string("field '") + field + "': needs " + std::to_string(needed) + " newspaper outcome" +
                   (needed == 1 ? "" : "s") + ", found " + std::to_string(count);
    return {};
}
