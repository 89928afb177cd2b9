#pragma once
// One frame's geometry: textured, tinted quads in screen pixels (origin bottom left), grouped
// into batches that share an atlas page. Consecutive quads on the same page join one batch,
// so a batch is one draw call.
#include <cstdint>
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

class DrawList {
public:
    void Clear();
    // Corners counter-clockwise from the bottom left; uv in the same order.
    void AddQuad(int page, const Vec2 (&corners)[4], const Vec2 (&uv)[4], Color color);
    // An axis-aligned rectangle with a texture rectangle (u0, v0 at the top left).
    void AddRect(int page, Rect r, float u0, float v0, float u1, float v1, Color color);

    const std::vector<Vertex>& vertices() const { return vertices_; }
    const std::vector<uint16_t>& indices() const { return indices_; }
    const std::vector<DrawBatch>& batches() const { return batches_; }
    size_t quadCount() const { return vertices_.size() / 4; }
    // Index lists are 16-bit: a batch breaks after this many quads.
    static constexpr size_t kMaxQuadsPerBatch = 16000;

private:
    std::vector<Vertex> vertices_;
    std::vector<uint16_t> indices_;
    std::vector<DrawBatch> batches_;
    uint32_t batchBaseVertex_ = 0;
};
