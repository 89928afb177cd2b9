/*
 * Turns a laid-out label into textured glyph quads and copies them into a draw list. Update
 * gathers its inputs in a Key and returns early when that equals the key of the last build, so
 * vertices_ and runs_ carry over from frame to frame. AppendTo walks runs_ and steps through
 * vertices_ four a quad, which works because Update fills both in the same glyph order. Faces must
 * be Set before Update, since its version is part of the key.
 */
#include "engine/render/LabelQuads.h"

#include "engine/ui/Font.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/TextLayout.h"

namespace {
Color Mul(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

bool SameRegion(const AtlasRegion& a, const AtlasRegion& b) {
    return a.page == b.page && a.u0 == b.u0 && a.v0 == b.v0 && a.u1 == b.u1 && a.v1 == b.v1 && a.x == b.x &&
           a.y == b.y && a.width == b.width && a.height == b.height;
}
}  // namespace

// now_ is taken before the early return, so the region pointers are this frame's even when the
// version stands still. The comparison is with the copied values, because the same pointer may
// lead to moved coordinates.
void LabelQuads::Faces::Set(const Face (&now)[2]) {
    now_[0] = now[0];
    now_[1] = now[1];
    bool same = seen_;
    for (int b = 0; b < 2 && same; ++b) same = SameRegion(regions_[b], *now[b].region) && onPage_[b] == now[b].onPage;
    if (same) return;
    for (int b = 0; b < 2; ++b) {
        regions_[b] = *now[b].region;
        onPage_[b] = now[b].onPage;
    }
    seen_ = true;
    ++version_;
}

bool LabelQuads::Same(const Key& a, const Key& b) {
    return a.layout == b.layout && a.screen == b.screen && a.size == b.size && a.scale == b.scale && a.tint == b.tint &&
           a.visible == b.visible && a.faces == b.faces;
}

void LabelQuads::Update(const TextLabel& label, const TextLayout& lay, const Rect& r, Vec2 sz, float scale,
                        const Faces& faces) {
    Key key;
    key.layout = label.layoutSerial();
    key.screen = r;
    key.size = sz;
    key.scale = scale;
    key.tint = label.tint;
    // A negative limit means all characters. The resolved count goes into the key, so for a text
    // of 12 characters, limits of -1 and 12 give the same key and no rebuild.
    key.visible = label.maxVisibleCharacters < 0 ? lay.characterCount : label.maxVisibleCharacters;
    key.faces = faces.version();
    // made_ keeps the first call from matching a default key and leaving the label empty.
    if (made_ && Same(key, key_)) return;
    made_ = true;
    key_ = key;
    vertices_.clear();
    runs_.clear();

    // Pixels per layout unit: a 200 wide layout in a 300 pixel box gives 1.5. An empty side takes
    // scale, which avoids dividing by zero.
    const float kx = sz.x > 0 ? r.w / sz.x : scale;
    const float ky = sz.y > 0 ? r.h / sz.y : scale;
    // Per face: the size of one of the page's texels, when the glyphs are on it.
    float du[2] = {0, 0}, dv[2] = {0, 0};
    bool textured[2] = {false, false};
    for (int b = 0; b < 2; ++b) {
        const AtlasRegion& reg = *faces[b].region;
        textured[b] = faces[b].onPage && reg.width > 0 && reg.height > 0;
        // Texels of the page: the glyph atlas's pixels are the page's, wherever it lies.
        if (textured[b]) {
            du[b] = (reg.u1 - reg.u0) / static_cast<float>(reg.width);
            dv[b] = (reg.v1 - reg.v0) / static_cast<float>(reg.height);
        }
    }
    // Glyphs come in runs of one colour: it is made bytes once a run.
    Color lastColor{0, 0, 0, 0};
    QuadColor bytes{0, 0, 0, 0};
    for (const PlacedGlyph& g : lay.glyphs) {
        // Stopping here relies on the glyphs lying in rising index order.
        if (g.index >= key.visible) break;
        if (!g.glyph || g.quad.w <= 0 || g.quad.h <= 0) continue;
        const int b = g.bold ? 1 : 0;
        const AtlasRegion& reg = *faces[b].region;
        float u0 = reg.u0, v0 = reg.v0, u1 = reg.u1, v1 = reg.v1;
        if (textured[b]) {
            // With u0 = 0, u1 = 0.5 and 512 texels between them, a glyph at x0 = 64 starts at u =
            // 0.0625.
            u0 = reg.u0 + static_cast<float>(g.glyph->x0) * du[b];
            v0 = reg.v0 + static_cast<float>(g.glyph->y0) * dv[b];
            u1 = reg.u0 + static_cast<float>(g.glyph->x1) * du[b];
            v1 = reg.v0 + static_cast<float>(g.glyph->y1) * dv[b];
        }
        const Color color = Mul(g.color, label.tint);
        if (color.a <= 0) continue;  // invisible: costs nothing
        // lastColor starts with alpha 0, which no colour reaching this test has, so the first
        // drawn glyph sets bytes.
        if (!(color == lastColor)) {
            lastColor = color;
            bytes = QuadColor::Of(color);
        }
        const Rect q{r.x + g.quad.x * kx, r.y + g.quad.y * ky, g.quad.w * kx, g.quad.h * ky};
        // Only the two upper corners move: a glyph 20 pixels high leans 4 to the right.
        const float skew = g.italic ? q.h * 0.2f : 0;
        const Vec2 corners[4] = {{q.x, q.y}, {q.x + q.w, q.y}, {q.x + q.w + skew, q.y + q.h}, {q.x + skew, q.y + q.h}};
        const Vec2 uv[4] = {{u0, v1}, {u1, v1}, {u1, v0}, {u0, v0}};
        for (int i = 0; i < 4; ++i)
            vertices_.push_back(Vertex{corners[i].x, corners[i].y, uv[i].x, uv[i].y, bytes.r, bytes.g, bytes.b, bytes.a});
        if (runs_.empty() || runs_.back().first != reg.page) runs_.emplace_back(reg.page, 0);
        ++runs_.back().second;
    }
}

void LabelQuads::AppendTo(DrawList& out) const {
    const Vertex* v = vertices_.data();
    for (const auto& [page, quads] : runs_) {
        out.AddQuads(page, v, quads);
        v += 4 * quads;
    }
}
