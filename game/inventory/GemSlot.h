#pragma once
// One row of the gem panel: a gem kind's picture and how many of it the player holds.
#include <memory>

#include "engine/core/ClassBinder.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "game/content/GemData.h"

class Image;
class TextLabel;

class GemSlot : public Component {
public:
    std::shared_ptr<const GemData> gemData;  // the kind shown
    Ref<Image> gemImage;                     // shows the kind's gemArt
    Ref<TextLabel> gemName;                  // name and count, two columns; may be unset
    Ref<TextLabel> amountText;               // the count alone; may be unset

    // Rewrites the labels from the inventory store's count.
    void Refresh();

    void OnFirstFrame() override;

    static void Bind(ClassBinder<GemSlot> b);
};
