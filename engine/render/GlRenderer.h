#pragma once
// The one GL ES 2 renderer (GLSL ES 1.00 shaders, so WebGL 1 and desktop GL run the same code):
// uploads the atlas pages that changed and draws the frame's batches. Needs a current context;
// headless runs never make one.
#include <string>
#include <vector>

#include "engine/render/Bitmap.h"
#include "engine/render/DrawList.h"
#include "engine/render/SceneDrawer.h"
#include "engine/render/TextureAtlas.h"

class Engine;

class GlRenderer {
public:
    GlRenderer();
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // "" when the shaders compiled and the buffers exist.
    std::string Init();
    // Init in two halves: Start hands the shaders to the driver, Finish asks whether they
    // compiled (which waits for them) and makes the rest. A browser compiles in another process,
    // so work done between the two overlaps the compile.
    void Start();
    std::string Finish();
    void Shutdown();
    // Draws the engine's frame into the current framebuffer (width x height pixels).
    void DrawFrame(Engine& engine, int width, int height);
    // The current framebuffer as a picture (rows top first); call before swapping.
    Bitmap ReadPixels(int width, int height) const;
    // Writes the frame just drawn for every queued screen capture request (call before
    // swapping). Capture is announced available while the renderer is up.
    void ServeCaptureRequests(int width, int height);

    int lastDrawCalls() const { return drawCalls_; }
    const DrawList& lastDrawList() const { return list_; }
    TextureAtlas& atlas() { return atlas_; }

private:
    void UploadPages();
    void MipmapPagesDrawnSmall();
    TextureAtlas atlas_;
    SceneDrawer drawer_{atlas_};
    DrawList list_;
    unsigned program_ = 0, vbo_ = 0, ibo_ = 0;
    unsigned vs_ = 0, fs_ = 0;  // between Start and Finish
    int aPos_ = -1, aUv_ = -1, aColor_ = -1, uScreen_ = -1, uTex_ = -1;
    std::vector<unsigned> textures_;
    std::vector<unsigned> uploaded_;  // page version each texture holds
    std::vector<bool> mipmapped_;
    bool packedRead_ = false;
    bool mipmapsOnCpu_ = false;  // a software rasterizer: levels are halved here

    int drawCalls_ = 0;
    bool ready_ = false;
};
