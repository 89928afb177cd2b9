#pragma once
// A character's tastes, replies and newspaper outcomes: content, read-only at run time.
// The newspaper lists are indexed by outcome: 0 when the character bought a kind it loves,
// 1 when it bought anything else. Every text is in each language the record gives it.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/ClassBinder.h"
#include "engine/core/Sprite.h"
#include "game/content/ItemData.h"
#include "game/content/LocalLines.h"

class CustomerData {
public:
    static constexpr const char* kContentKind = "customer";

    // Item responses
    std::vector<std::shared_ptr<const ItemData>> preferredItems;
    std::vector<std::shared_ptr<const ItemData>> rejectedItems;
    LocalLines happyText;
    LocalLines acceptText;
    LocalLines disappointText;
    LocalLines rejectText;
    // Haggling responses
    LocalLines tooExpensive;
    LocalLines highPrice;
    LocalLines midPrice;
    LocalLines lowPrice;
    // Newspaper outcomes
    std::vector<std::shared_ptr<const Sprite>> storyGraphics;
    LocalLines headlines;
    LocalLines storyText;

    static void Bind(ClassBinder<CustomerData> b);
    std::string Validate() const;

    // Whether some item kind of the content is neither loved nor refused: then a sale can give
    // outcome 1 and the newspaper lists need a second entry.
    bool CanBuyOtherKinds() const;
};
