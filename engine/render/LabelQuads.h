#pragma once
// One label's glyph quads for the draw list, kept from frame to frame and made again only when
// something they are made of changes: the layout, where the label is drawn, its tint, how many
// characters show, the font pages' regions. Most labels stand still most frames, and a glyph
// costs more to place than to copy.
#include <cstddef>
#include <utility>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/DrawList.h"
#include "engine/render/TextureAtlas.h"

class TextLabel;
struct TextLayout;

class LabelQuads {
public:
    // A face of the font as the frame draws it: its region, and whether its glyphs lie on it
    // (a font without a glyph atlas draws boxes of the region whole).
    struct Face {
        const AtlasRegion* region = nullptr;
        bool onPage = false;
    };
    // Makes the quads again if any of their inputs changed: the label laid out as `lay` (its
    // layout for `size`, reference units) drawn in `screen` (pixels); `scale` is the screen's
    // pixels per reference unit, used for an empty box.
    void Update(const TextLabel& label, const TextLayout& lay, const Rect& screen, Vec2 size, float scale,
                const Face (&faces)[2]);
    void AppendTo(DrawList& out) const;

    unsigned long long lastUsed = 0;  // the drawer's frame that last drew it

private:
    struct Key {
        unsigned long long layout = 0;
        Rect screen;
        Vec2 size;
        float scale = 0;
        Color tint;
        int visible = 0;
        AtlasRegion regions[2];
        bool onPage[2] = {false, false};
    };
    static bool Same(const Key& a, const Key& b);
    bool made_ = false;
    Key key_;
    std::vector<Vertex> vertices_;                // four a quad
    std::vector<std::pair<int, size_t>> runs_;    // (page, quads) in drawing order
};
