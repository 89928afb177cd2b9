#pragma once
// The glowing blank on the anvil: shows the picture of the item kind being forged, by the
// inventory store's current kind. Kinds without a picture of their own keep the scene's.
#include <map>
#include <memory>
#include <string>

#include "engine/core/ClassBinder.h"
#include "engine/core/Component.h"
#include "engine/core/Sprite.h"

class SpriteRenderer;

class ForgingBlank : public Component {
public:
    std::map<std::string, std::shared_ptr<const Sprite>> blanks;  // by item kind ID
    Ref<SpriteRenderer> target;

    void OnFirstFrame() override;

    static void Bind(ClassBinder<ForgingBlank> b);
};
