#pragma once
// Turns what the engine shows into a DrawList: the world's pictures through the main camera
// (and particles), then the canvases in draw order. CPU only, so it runs and is measured
// headless; the GL renderer only uploads pages and issues the batches.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/DrawList.h"
#include "engine/render/LabelQuads.h"
#include "engine/render/TextureAtlas.h"

class Engine;
class Canvas;
class Camera;
class Component;
struct ClassInfo;
class SceneObject;
class TextLabel;
class Image;
class RectTransform;
class ParticleSystem;
struct Sprite;

class SceneDrawer {
public:
    explicit SceneDrawer(TextureAtlas& atlas) : atlas_(atlas) {}

    // Fills `out` for the current screen size (Screen::width/height).
    void Build(Engine& engine, DrawList& out);

    // The camera's background (or the default), drawn inside the letterboxed area.
    Color clearColor() const { return clearColor_; }
    // The letterboxed area in screen pixels.
    static Rect Viewport();

private:
    enum class Part { Picture, Text, Caret, Other };
    // What a component draws as, known by its class (ComponentCast: one cast per class).
    static Part Classify(const Component& c);
    Part PartOf(const Component& c);
    void DrawWorld(Engine& engine, Camera* cam, DrawList& out);
    void DrawParticles(Engine& engine, Camera* cam, DrawList& out);
    void DrawCanvas(Canvas& canvas, DrawList& out);
    void DrawFocusRing(const Rect& reference, DrawList& out);
    void DrawElement(SceneObject& o, const Rect& reference, DrawList& out);
    void DrawPicture(const Image& img, const AtlasRegion& reg, const Rect& screen, DrawList& out);
    void DrawLabel(const TextLabel& label, const Rect& reference, DrawList& out);
    void ForgetUnusedLabels();
    const AtlasRegion& FontRegion(bool bold);
    // The region of a sprite's picture: looked up by name once per sprite, not once a frame.
    const AtlasRegion& RegionOf(const std::shared_ptr<const Sprite>& sprite);
    // Packs every picture a newly loaded scene may show, hidden ones included, so a banner or a
    // panel that appears later does not stall its frame decoding a PNG.
    void PackSceneOnce(Engine& engine);
    TextureAtlas& atlas_;
    const void* packedScene_ = nullptr;
    std::string packedSceneName_;
    struct KnownSprite {
        std::shared_ptr<const Sprite> held;   // so that no other sprite comes to have its address
        const AtlasRegion* region = nullptr;  // the atlas's own, which stays put
    };
    std::unordered_map<const Sprite*, KnownSprite> sprites_;
    LabelQuads::Faces faces_;  // this frame's (onPage: a face with its own glyph atlas)
    // Each label's glyph quads, kept while they stay the same (see LabelQuads). A label that goes
    // leaves its entry until the next clear-out; one at the same address has a new layout.
    std::unordered_map<const TextLabel*, LabelQuads> labels_;
    struct ParticleList {
        unsigned long long version = 0;  // SceneObject::shapeVersion when found
        const Engine* engine = nullptr;
        std::vector<const ParticleSystem*> systems;
    } particles_;
    struct KnownPart {
        const ClassInfo* info = nullptr;
        Part part = Part::Other;
    };
    static constexpr size_t kPartSlots = 32;
    KnownPart parts_[kPartSlots];
    unsigned long long frame_ = 0;
    size_t labelsDrawn_ = 0;
    Color clearColor_{0.12f, 0.10f, 0.09f, 1};
};
