#include "engine/render/DrawList.h"

#include <algorithm>
#include <cmath>

namespace {
uint8_t Byte(float c) { return static_cast<uint8_t>(Clamp01(std::isfinite(c) ? c : 0) * 255.0f + 0.5f); }
}  // namespace

void DrawList::Clear() {
    vertices_.clear();
    indices_.clear();
    batches_.clear();
    batchBaseVertex_ = 0;
}

void DrawList::AddQuad(int page, const Vec2 (&c)[4], const Vec2 (&uv)[4], Color color) {
    if (color.a <= 0) return;  // invisible: costs nothing
    const size_t quadsInBatch = (vertices_.size() - batchBaseVertex_) / 4;
    if (batches_.empty() || batches_.back().page != page || quadsInBatch >= kMaxQuadsPerBatch) {
        batchBaseVertex_ = static_cast<uint32_t>(vertices_.size());
        batches_.push_back(DrawBatch{page, batchBaseVertex_, static_cast<uint32_t>(indices_.size()), 0});
    }
    const auto base = static_cast<uint16_t>(vertices_.size() - batchBaseVertex_);
    const uint8_t r = Byte(color.r), g = Byte(color.g), b = Byte(color.b), a = Byte(color.a);
    // Appended in place: the lists keep their room from frame to frame, so nothing is allocated
    // or cleared first once the first frames have grown them.
    for (size_t i = 0; i < 4; ++i) vertices_.push_back(Vertex{c[i].x, c[i].y, uv[i].x, uv[i].y, r, g, b, a});
    for (uint16_t k : {0, 1, 2, 0, 2, 3}) indices_.push_back(static_cast<uint16_t>(base + k));
    batches_.back().indexCount += 6;
}

void DrawList::AddRect(int page, Rect r, float u0, float v0, float u1, float v1, Color color) {
    const Vec2 c[4] = {{r.x, r.y}, {r.x + r.w, r.y}, {r.x + r.w, r.y + r.h}, {r.x, r.y + r.h}};
    const Vec2 uv[4] = {{u0, v1}, {u1, v1}, {u1, v0}, {u0, v0}};
    AddQuad(page, c, uv, color);
}
