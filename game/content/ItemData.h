#pragma once
// One kind of craftable item (a sword, a shield...): content, read-only at run time.
// Kinds are told apart by `ID`, never by reference.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/ClassBinder.h"
#include "engine/core/Sprite.h"

class ItemData {
public:
    static constexpr const char* kContentKind = "item";

    std::string ID;                         // identifier and display word
    std::shared_ptr<const Sprite> fullArt;  // the inventory screen's large view
    std::shared_ptr<const Sprite> icon;     // inventory slot and counter item
    std::string model;                      // prefab under scenes/ for the grindstone scene; "" for the default blade
    std::vector<std::string> itemGrades;    // grade word before `ID`: [0] low grade, [1] high grade
    std::vector<std::string> materials;     // keys of the shop's price list and stock
    std::vector<int32_t> materialAmount;    // units of materials[k] one craft consumes

    static void Bind(ClassBinder<ItemData> b);
    // "" when the record is usable; else what is wrong, naming the field.
    std::string Validate() const;
};
