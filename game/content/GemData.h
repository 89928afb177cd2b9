#pragma once
// One kind of gem that can be set into an item: content, read-only at run time. Gem kinds are
// told apart by `name`, the key of the inventory store's gem counts.
#include <memory>
#include <string>

#include "engine/core/ClassBinder.h"
#include "engine/core/Sprite.h"

class GemData {
public:
    static constexpr const char* kContentKind = "gem";

    std::string name;
    std::string affixText;                        // follows an item's name after one space ("of Embers")
    std::shared_ptr<const Sprite> gemArt;         // gem slot and drag picture
    std::shared_ptr<const Sprite> backgroundArt;  // glow behind an item view that holds this gem

    static void Bind(ClassBinder<GemData> b);
    std::string Validate() const;
};
