/*
 * Averages an RGBA picture down to its next mipmap level; fed its own result until both sides are
 * 1, it yields the whole chain.
 */
#include "engine/render/MipLevel.h"

#include <algorithm>

Bitmap NextMipLevel(const Bitmap& b) {
    Bitmap out;
    out.width = std::max(1, b.width / 2);
    out.height = std::max(1, b.height / 2);
    out.pixels.resize(static_cast<size_t>(out.width) * static_cast<size_t>(out.height) * 4);
    // Too few pixels for the stated size gives a zeroed level, not a read past the end.
    if (b.pixels.size() < static_cast<size_t>(b.width) * static_cast<size_t>(b.height) * 4) return out;
    const size_t stride = static_cast<size_t>(b.width) * 4;
    // A side of one texel has no pair across it: the texel is its own.
    const size_t across = b.width > 1 ? 4 : 0, down = b.height > 1 ? stride : 0;
    // Rounding twice shows: 0 and 1 over 0 and 0 give 1, not 0.
    auto half = [](unsigned a, unsigned c) { return (a + c + 1) >> 1; };
    for (int y = 0; y < out.height; ++y) {
        // An odd last row is left out: height 5 reads rows 0 to 3.
        const uint8_t* row = &b.pixels[static_cast<size_t>(b.height > 1 ? 2 * y : y) * stride];
        uint8_t* o = &out.pixels[static_cast<size_t>(y) * static_cast<size_t>(out.width) * 4];
        for (int x = 0; x < out.width; ++x) {
            const uint8_t* p = row + static_cast<size_t>(b.width > 1 ? 2 * x : x) * 4;
            for (size_t k = 0; k < 4; ++k)
                o[static_cast<size_t>(x) * 4 + k] = static_cast<uint8_t>(
                    half(half(p[k], p[k + across]), half(p[k + down], p[k + down + across])));
        }
    }
    return out;
}
