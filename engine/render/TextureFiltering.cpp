#include "engine/render/TextureFiltering.h"

#include <algorithm>
#include <cmath>

#include "engine/render/DrawList.h"

namespace {
float EdgeLength(float x, float y) { return std::sqrt(x * x + y * y); }

// Calls `quad(q)` with the first vertex of every whole quad drawn from `page`; a false answer
// stops the walk, and the walk then answers false too.
template <typename Quad>
bool EachQuadOn(const DrawList& list, int page, Quad&& quad) {
    const auto& v = list.vertices();
    for (const DrawBatch& b : list.batches()) {
        if (b.page != page) continue;
        const size_t first = b.baseVertex, end = first + b.indexCount / 6 * 4;
        for (size_t q = first; q + 3 < end && q + 3 < v.size(); q += 4)
            if (!quad(q)) return false;
    }
    return true;
}
}  // namespace

bool DrawnScaledDown(const DrawList& list, int page, int width, int height) {
    const auto& v = list.vertices();
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    return !EachQuadOn(list, page, [&](size_t q) {
        // Two edges from the first corner: on screen, and in texels.
        for (size_t k : {q + 1, q + 3}) {
            const float screen = EdgeLength(v[k].x - v[q].x, v[k].y - v[q].y);
            const float texels = EdgeLength((v[k].u - v[q].u) * w, (v[k].v - v[q].v) * h);
            if (texels > screen * 1.001f + 0.01f) return false;
        }
        return true;
    });
}

std::vector<float> DrawnTexels(const DrawList& list, int page, int width, int height) {
    std::vector<float> rects;
    const auto& v = list.vertices();
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    EachQuadOn(list, page, [&](size_t q) {
        float x0 = v[q].u, y0 = v[q].v, x1 = x0, y1 = y0;
        for (size_t k = q + 1; k < q + 4; ++k) {
            x0 = std::min(x0, v[k].u);
            x1 = std::max(x1, v[k].u);
            y0 = std::min(y0, v[k].v);
            y1 = std::max(y1, v[k].v);
        }
        for (float t : {x0 * w, y0 * h, x1 * w, y1 * h}) rects.push_back(t);
        return true;
    });
    return rects;
}
