#pragma once
// A gem in the gem panel that the player drags onto the item view to set it into the item.
// A copy of its picture (movableGem) follows the finger; no drag starts while the socket
// confirmation is open.
#include <memory>

#include "engine/core/ClassBinder.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "game/content/GemData.h"

class Image;
class SceneObject;

class SocketGem : public Component {
public:
    std::shared_ptr<const GemData> gemData;  // the kind dragged from here
    Ref<SceneObject> movableGem;             // has an image; shown only during a drag
    Ref<SceneObject> confirmationWindow;
    Ref<Image> gemImage;  // first image on this object or its children; taken at the first frame

    std::shared_ptr<const GemData> GetGemData() const { return gemData; }

    void OnFirstFrame() override;
    void OnDragBegin(PointerEvent& e) override;
    void OnDrag(PointerEvent& e) override;
    void OnDragEnd(PointerEvent& e) override;

    static void Bind(ClassBinder<SocketGem> b);

private:
    Image* movableImage() const;
    bool dragging_ = false;
};
