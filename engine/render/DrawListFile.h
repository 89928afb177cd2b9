#pragma once
// A frame's draw list written out as plain text, with the atlas pages it samples as PNGs beside
// it, so a bare GL program can replay exactly what the game drew (bench/reference). The file
// says everything the GL side does: the screen size, the two clears, the scissor, the blend
// state, each page's filtering, every vertex and index and the batches.
#include <string>

#include "engine/core/Math.h"

class DrawList;
class Engine;
class TextureAtlas;

struct DrawListScreen {
    int width = 0, height = 0;
    Rect viewport;                 // the letterboxed game area (scissor)
    Color background{0, 0, 0, 1};  // cleared inside the viewport; black outside
};

// Pixels the list covers per screen pixel: the sum of every quad's area inside the screen,
// over the screen's area (1.0 is one full layer).
double PixelsDrawnPerScreenPixel(const DrawList& list, int width, int height);

// "" when the file and its pages (FILE.page0.png, ...) were written; else what went wrong.
std::string WriteDrawListFile(const std::string& file, const DrawList& list, const TextureAtlas& atlas,
                              const DrawListScreen& screen);

// The engine's current frame laid out on pages of its own (the build's packed pages where the
// asset root has them, cut to size as the GL side cuts them) and written as above.
std::string DumpFrameDrawList(Engine& engine, const std::string& file);
