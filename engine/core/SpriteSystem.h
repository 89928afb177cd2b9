#pragma once
// The world pictures' part of the frame: the enabled SpriteRenderers in draw order, and where a
// world object is on screen (through the main camera) for scripts. No GL: works headless.
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Ref.h"

class SpriteRenderer;

class SpriteSystem : public EngineSystem {
public:
    // The platform draws the pictures after the frame; nothing to do at the step itself.
    static constexpr FrameStep kStep = FrameStep::Draw;
    std::optional<Rect> ScreenRectOf(const SceneObject& o) override;
    // Every picture drawn (once its scene has had its first frame), back to front.
#ifndef __EMSCRIPTEN__  // the browser build has no dumps
    void DumpWorld(nlohmann::json& out) override;
#endif
    void OnSceneUnloaded() override;

    void Add(SpriteRenderer& r);
    // Enabled renderers, back to front: sortingOrder, then z (farther first), then enable order.
    std::vector<SpriteRenderer*> InDrawOrder();

private:
    std::vector<Ref<SpriteRenderer>> renderers_;
    // The last order with what it was sorted from: the shown renderers in list order with their
    // sort keys (z by its bits). The same list with the same keys sorts the same.
    struct SortKey {
        SpriteRenderer* renderer;
        int sortingOrder;
        uint32_t zBits;
    };
    std::vector<SortKey> keys_, keysNow_;
    std::vector<SpriteRenderer*> order_;
    bool orderKept_ = false;
};
