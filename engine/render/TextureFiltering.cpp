#include "engine/render/TextureFiltering.h"

#include <cmath>

#include "engine/render/DrawList.h"

namespace {
float EdgeLength(float x, float y) { return std::sqrt(x * x + y * y); }
}  // namespace

bool DrawnScaledDown(const DrawList& list, int page, int width, int height) {
    const auto& v = list.vertices();
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    for (const DrawBatch& b : list.batches()) {
        if (b.page != page) continue;
        const size_t first = b.baseVertex, end = first + b.indexCount / 6 * 4;
        for (size_t q = first; q + 3 < end && q + 3 < v.size(); q += 4) {
            // Two edges from the first corner: on screen, and in texels.
            for (size_t k : {q + 1, q + 3}) {
                const float screen = EdgeLength(v[k].x - v[q].x, v[k].y - v[q].y);
                const float texels = EdgeLength((v[k].u - v[q].u) * w, (v[k].v - v[q].v) * h);
                if (texels > screen * 1.001f + 0.01f) return true;
            }
        }
    }
    return false;
}
