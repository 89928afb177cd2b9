#pragma once
// One customer character: content, read-only at run time.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/ClassBinder.h"
#include "engine/core/Sprite.h"
#include "game/content/CustomerData.h"
#include "game/content/LocalLines.h"

class CharacterData {
public:
    static constexpr const char* kContentKind = "character";

    // Lines by language code ("en", "de"), each list one line a day from the second day on.
    using DailyLines = std::map<std::string, std::vector<std::string>>;

    std::string name;                                  // shown in the name box
    std::shared_ptr<const Sprite> characterSprite;     // at the counter
    std::shared_ptr<const CustomerData> customerData;  // empty: introduction only, buys nothing, no story
    LocalLines introText;                              // lines of the introduction

    // The greeting of a returning customer, by how its last visit ended: it bought a kind it
    // loves (the paper's first story), another kind (the second story), nothing, or it was sent
    // away. Entry k is said on day k + 2; past the list, its last line.
    DailyLines returnLoved, returnOther, returnNothing, returnSentAway;
    // One short line for the smith coming back from the forge to a customer already introduced.
    std::map<std::string, std::string> welcomeBack;

    static void Bind(ClassBinder<CharacterData> b);
    std::string Validate() const;

    // The line in `language`, or in English when the record has none in it; empty when none.
    std::string ReturnLine(int outcome, int32_t day, const std::string& language) const;
    std::string WelcomeBack(const std::string& language) const;
};
