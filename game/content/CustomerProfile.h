#pragma once
// The earlier form of the customer record. The content still carries it; nothing reads it.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/ClassBinder.h"
#include "engine/core/Sprite.h"

class CustomerProfile {
public:
    static constexpr const char* kContentKind = "profile";

    std::string name;
    std::vector<std::string> preferredWeapons;
    std::vector<std::string> hatedWeapons;
    float stinginess = 0;
    std::string introDialogue;
    std::string secondLine;
    std::string payment;
    std::string preferred;
    std::string unpreferred;
    std::string baddeal;
    std::string neutral;
    std::string gooddeal;
    std::string refusal;
    std::string headline1;
    std::string text1;
    std::string headline2;
    std::string text2;
    std::vector<int32_t> newsOutcomes;
    std::shared_ptr<const Sprite> sprite;
    std::string anim;  // the animator controller's file under animations/, kept as written

    static void Bind(ClassBinder<CustomerProfile> b);
};
