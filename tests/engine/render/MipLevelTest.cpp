// Mipmap levels halved on the CPU: each texel the rounded mean of the pair across, then of the
// two results (what Mesa's software rasterizer draws, to the bit), a side of one texel kept.
#include <gtest/gtest.h>

#include "engine/render/MipLevel.h"

namespace {
Bitmap Grey(int w, int h, std::initializer_list<uint8_t> values) {
    Bitmap b = Bitmap::Solid(w, h, 0, 0, 0, 0);
    size_t i = 0;
    for (uint8_t v : values) {
        b.pixels[i * 4] = v;                                // red: the value
        b.pixels[i * 4 + 1] = static_cast<uint8_t>(255 - v);  // green: its opposite
        b.pixels[i * 4 + 3] = 255;
        ++i;
    }
    return b;
}

TEST(MipLevel, EachTexelIsTheRoundedMeanAcrossThenDown) {
    struct Case {
        int w, h;
        std::initializer_list<uint8_t> in;
        int outW, outH;
        std::vector<uint8_t> red;  // of the smaller level, row by row
    };
    const Case cases[] = {
        // (0 + 1) / 2 rounds up to 1, (0 + 0) / 2 is 0, (1 + 0) / 2 rounds up to 1; a plain
        // mean of the four, (1 + 2) / 4, would be 0.
        {2, 2, {0, 1, 0, 0}, 1, 1, {1}},
        {2, 2, {10, 20, 30, 40}, 1, 1, {25}},
        {2, 2, {255, 255, 255, 254}, 1, 1, {255}},
        {4, 2, {0, 2, 100, 101, 4, 6, 200, 201}, 2, 1, {3, 151}},
        // A side of one texel stays one: only the other side is halved.
        {1, 4, {0, 3, 8, 9}, 1, 2, {2, 9}},
        {4, 1, {7, 8, 0, 255}, 2, 1, {8, 128}},
        {1, 1, {42}, 1, 1, {42}},
    };
    for (const Case& c : cases) {
        const Bitmap next = NextMipLevel(Grey(c.w, c.h, c.in));
        ASSERT_EQ(next.width, c.outW) << c.w << "x" << c.h;
        ASSERT_EQ(next.height, c.outH) << c.w << "x" << c.h;
        ASSERT_EQ(next.pixels.size(), static_cast<size_t>(c.outW * c.outH * 4));
        for (size_t i = 0; i < c.red.size(); ++i) {
            EXPECT_EQ(next.pixels[i * 4], c.red[i]) << c.w << "x" << c.h << ", texel " << i;
            // Every channel alike: the opposite values halve to the opposite, give or take the
            // rounding up, and opaque stays opaque.
            EXPECT_NEAR(next.pixels[i * 4 + 1], 255 - c.red[i], 1) << c.w << "x" << c.h << ", texel " << i;
            EXPECT_EQ(next.pixels[i * 4 + 2], 0);
            EXPECT_EQ(next.pixels[i * 4 + 3], 255);
        }
    }
}

TEST(MipLevel, APageHalvesDownToOneTexel) {
    Bitmap level = Bitmap::Solid(256, 64, 9, 90, 180, 255);
    int levels = 0;
    while (level.width > 1 || level.height > 1) {
        level = NextMipLevel(level);
        ++levels;
        for (size_t i = 0; i < level.pixels.size(); i += 4)
            ASSERT_EQ((std::vector<uint8_t>(level.pixels.begin() + static_cast<long>(i),
                                            level.pixels.begin() + static_cast<long>(i) + 4)),
                      (std::vector<uint8_t>{9, 90, 180, 255}));
    }
    EXPECT_EQ(levels, 8);  // 256 x 64 down to 1 x 1: the longer side's eight halvings
}
}  // namespace
