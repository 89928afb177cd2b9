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
    // The two faces (regular, bold) as this frame draws them, and a number that moves whenever
    // either differs from the frame before: every label compares the number, not both regions.
    class Faces {
    public:
        void Set(const Face (&now)[2]);
        const Face& operator[](int bold) const { return now_[bold]; }
        unsigned long long version() const { return version_; }

    private:
        Face now_[2];
        AtlasRegion regions_[2];  // copies: a region's coordinates move when its page is cut to size
        bool onPage_[2] = {false, false};
        bool seen_ = false;
        unsigned long long version_ = 0;
    };
    // Makes the quads again if any of their inputs changed: the label laid out as `lay` (its
    // layout for `size`, reference units) drawn in `screen` (pixels); `scale` is the screen's
    // pixels per reference unit, used for an empty box.
    void Update(const TextLabel& label, const TextLayout& lay, const Rect& screen, Vec2 size, float scale,
                const Faces& faces);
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
        unsigned long long faces = 0;  // Faces::version
    };
    static bool Same(const Key& a, const Key& b);
    bool made_ = false;
    Key key_;
    std::vector<Vertex> vertices_;                // four a quad
    std::vector<std::pair<int, size_t>> runs_;    // (page, quads) in drawing order
};
