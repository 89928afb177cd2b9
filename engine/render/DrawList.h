#pragma once
// One frame's geometry: textured, tinted quads in screen pixels (origin bottom left), grouped
// into batches that share an atlas page. Consecutive quads on the same page join one batch,
// so a batch is one draw call.
#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/Math.h"

struct Vertex {
    float x, y;
    float u, v;
    uint8_t r, g, b, a;
};

struct DrawBatch {
    int page = 0;
    uint32_t baseVertex = 0;  // indices count from here (GL ES 2 has no base-vertex draws)
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
};

// A colour as a vertex carries it, each channel clamped to 0..1 and rounded to a byte.
struct QuadColor {
    uint8_t r, g, b, a;
    static QuadColor Of(Color c);
};

class DrawList {
public:
    void Clear();
    // Corners counter-clockwise from the bottom left; uv in the same order. A colour with no
    // alpha adds nothing.
    void AddQuad(int page, const Vec2 (&corners)[4], const Vec2 (&uv)[4], Color color);
    // The same with the colour already made bytes (a run of glyphs shares one), added whatever
    // its alpha.
    void AddPackedQuad(int page, const Vec2 (&corners)[4], const Vec2 (&uv)[4], QuadColor color);
    // Quads already made (four vertices each, in AddQuad's order), batched as AddQuad would.
    void AddQuads(int page, const Vertex* quads, size_t quadCount);
    // An axis-aligned rectangle with a texture rectangle (u0, v0 at the top left).
    void AddRect(int page, Rect r, float u0, float v0, float u1, float v1, Color color);

    std::span<const Vertex> vertices() const { return {vertices_.data(), vertexCount_}; }
    // Written when first asked for after a change (a headless frame never asks), and then only
    // for batches laid out differently from those last written.
    std::span<const uint16_t> indices() const {
        if (!indicesWritten_) WriteIndices();
        return {indices_.data(), indexCount_};
    }
    const std::vector<DrawBatch>& batches() const { return batches_; }
    size_t quadCount() const { return vertexCount_ / 4; }
    // Index lists are 16-bit: a batch breaks after this many quads.
    static constexpr size_t kMaxQuadsPerBatch = 16000;

private:
    // Room kept from frame to frame: the first vertexCount_ and indexCount_ are this frame's, so
    // once the first frames have grown them a quad is written in place with no allocation.
    std::vector<Vertex> vertices_;
    // A batch's indices depend only on its size (every batch counts from its own first vertex),
    // so a batch at the same place with the same size as one written before has them already.
    mutable std::vector<uint16_t> indices_;
    mutable std::vector<DrawBatch> written_;  // the batches whose indices indices_ holds
    mutable bool indicesWritten_ = true;
    void WriteIndices() const;
    size_t vertexCount_ = 0, indexCount_ = 0;
    std::vector<DrawBatch> batches_;
    uint32_t batchBaseVertex_ = 0;
    void Reserve(size_t quads) {
        if (vertexCount_ + 4 * quads > vertices_.size() || indexCount_ + 6 * quads > indices_.size()) Grow(quads);
    }
    void Grow(size_t quads);
};
