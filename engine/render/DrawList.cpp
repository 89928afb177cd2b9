/*
 * Gathers quads into one vertex array, room for their indices and a list of batches. Every way of
 * adding ends in AddQuads, which copies vertices and only counts indices; WriteIndices fills in
 * the numbers once they are asked for. The counts, not the vectors' sizes, say what belongs to the
 * frame, and Clear sets them back while the storage stays.
 */
#include "engine/render/DrawList.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {
// NaN and the infinities become 0 first, since a NaN has no byte value; adding 0.5 rounds, so a
// channel of 0.5 gives 128.
uint8_t Byte(float c) { return static_cast<uint8_t>(Clamp01(std::isfinite(c) ? c : 0) * 255.0f + 0.5f); }
}  // namespace

void DrawList::Clear() {
    vertexCount_ = indexCount_ = 0;
    batches_.clear();
    batchBaseVertex_ = 0;
    // written_ is left alone: the old indices still lie in indices_, and the next frame may reuse
    // them.
    indicesWritten_ = false;
}

QuadColor QuadColor::Of(Color c) { return {Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a)}; }

void DrawList::AddQuad(int page, const Vec2 (&c)[4], const Vec2 (&uv)[4], Color color) {
    if (color.a <= 0) return;  // invisible: costs nothing
    AddPackedQuad(page, c, uv, QuadColor::Of(color));
}

void DrawList::Grow(size_t quads) {
    // Growth at least doubles, so it stays rare, and resize keeps the indices that written_
    // vouches for.
    if (vertexCount_ + 4 * quads > vertices_.size())
        vertices_.resize(std::max({size_t{256}, 2 * vertices_.size(), vertexCount_ + 4 * quads}));
    if (indexCount_ + 6 * quads > indices_.size())
        indices_.resize(std::max({size_t{384}, 2 * indices_.size(), indexCount_ + 6 * quads}));
}

void DrawList::AddPackedQuad(int page, const Vec2 (&c)[4], const Vec2 (&uv)[4], QuadColor color) {
    const Vertex quad[4] = {{c[0].x, c[0].y, uv[0].x, uv[0].y, color.r, color.g, color.b, color.a},
                            {c[1].x, c[1].y, uv[1].x, uv[1].y, color.r, color.g, color.b, color.a},
                            {c[2].x, c[2].y, uv[2].x, uv[2].y, color.r, color.g, color.b, color.a},
                            {c[3].x, c[3].y, uv[3].x, uv[3].y, color.r, color.g, color.b, color.a}};
    AddQuads(page, quad, 1);
}

void DrawList::AddQuads(int page, const Vertex* quads, size_t quadCount) {
    while (quadCount > 0) {
        size_t inBatch = (vertexCount_ - batchBaseVertex_) / 4;
        if (batches_.empty() || batches_.back().page != page || inBatch >= kMaxQuadsPerBatch) {
            batchBaseVertex_ = static_cast<uint32_t>(vertexCount_);
            batches_.push_back(DrawBatch{page, batchBaseVertex_, static_cast<uint32_t>(indexCount_), 0});
            inBatch = 0;
        }
        // Fills the open batch before another starts: 20000 quads on a new page become batches of
        // 16000 and 4000. The highest index is then 63999, which 16 bits hold.
        const size_t n = std::min(quadCount, kMaxQuadsPerBatch - inBatch);
        Reserve(n);
        // Most calls bring one quad (a picture): a copy of known size the compiler writes inline.
        if (n == 1) std::memcpy(vertices_.data() + vertexCount_, quads, 4 * sizeof(Vertex));
        else std::memcpy(vertices_.data() + vertexCount_, quads, 4 * n * sizeof(Vertex));
        vertexCount_ += 4 * n;
        indexCount_ += 6 * n;
        batches_.back().indexCount += static_cast<uint32_t>(6 * n);
        quads += 4 * n;
        quadCount -= n;
    }
    indicesWritten_ = false;
}

void DrawList::WriteIndices() const {
    for (size_t i = 0; i < batches_.size(); ++i) {
        const DrawBatch& b = batches_[i];
        // Page and base vertex are not compared, as the index values do not depend on them.
        if (i < written_.size() && written_[i].firstIndex == b.firstIndex && written_[i].indexCount == b.indexCount)
            continue;
        uint16_t* ix = indices_.data() + b.firstIndex;
        for (uint32_t q = 0; q < b.indexCount / 6; ++q, ix += 6) {
            // The two triangles share the diagonal from corner 0 to corner 2; quad 1 gives 4 5 6
            // and 4 6 7.
            const auto base = static_cast<uint16_t>(4 * q);
            ix[0] = base;
            ix[1] = static_cast<uint16_t>(base + 1);
            ix[2] = static_cast<uint16_t>(base + 2);
            ix[3] = base;
            ix[4] = static_cast<uint16_t>(base + 2);
            ix[5] = static_cast<uint16_t>(base + 3);
        }
    }
    written_ = batches_;
    indicesWritten_ = true;
}

void DrawList::AddRect(int page, Rect r, float u0, float v0, float u1, float v1, Color color) {
    const Vec2 c[4] = {{r.x, r.y}, {r.x + r.w, r.y}, {r.x + r.w, r.y + r.h}, {r.x, r.y + r.h}};
    // v1 goes with the bottom corners, because y grows upward while v0 is the top.
    const Vec2 uv[4] = {{u0, v1}, {u1, v1}, {u1, v0}, {u0, v0}};
    AddQuad(page, c, uv, color);
}
