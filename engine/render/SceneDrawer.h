#pragma once
// Turns what the engine shows into a DrawList: the world's pictures through the main camera
// (and particles), then the canvases in draw order. CPU only, so it runs and is measured
// headless; the GL renderer only uploads pages and issues the batches.
#include <unordered_map>

#include <string>

#include "engine/core/Math.h"
#include "engine/render/DrawList.h"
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
    // What a component draws as, looked up by its class (one cast per class, not per frame).
    Part PartOf(const Component& c);
    void DrawWorld(Engine& engine, Camera* cam, DrawList& out);
    void DrawParticles(Engine& engine, Camera* cam, DrawList& out);
    void DrawCanvas(Canvas& canvas, DrawList& out);
    void DrawFocusRing(const Rect& reference, DrawList& out);
    void DrawElement(SceneObject& o, const Rect& reference, DrawList& out);
    void DrawPicture(const Image& img, const AtlasRegion& reg, const Rect& screen, DrawList& out);
    void DrawLabel(const TextLabel& label, const Rect& reference, DrawList& out);
    const AtlasRegion& FontRegion(bool bold);
    // Packs every picture a newly loaded scene may show, hidden ones included, so a banner or a
    // panel that appears later does not stall its frame decoding a PNG.
    void PackSceneOnce(Engine& engine);
    TextureAtlas& atlas_;
    const void* packedScene_ = nullptr;
    std::string packedSceneName_;
    std::unordered_map<const ClassInfo*, Part> parts_;
    Color clearColor_{0.12f, 0.10f, 0.09f, 1};
};
