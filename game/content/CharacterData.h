#pragma once
// One customer character: content, read-only at run time.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/ClassBinder.h"
#include "engine/core/Sprite.h"
#include "game/content/CustomerData.h"

class CharacterData {
public:
    static constexpr const char* kContentKind = "character";

    std::string name;                                  // shown in the name box
    std::shared_ptr<const Sprite> characterSprite;     // at the counter
    std::shared_ptr<const CustomerData> customerData;  // empty: introduction only, buys nothing, no story
    std::vector<std::string> introText;                // lines of the introduction

    static void Bind(ClassBinder<CharacterData>& b);
    std::string Validate() const;
};
