#pragma once
// The next smaller mipmap level of a picture, made on the CPU: each texel is the mean of the
// 2 x 2 texels above it, the pair across first and then the two results, each mean rounded half
// up. That is to the bit what Mesa's software rasterizer (llvmpipe) makes in glGenerateMipmap by
// drawing the level with linear filtering, which first compiles a shader for it (the better part
// of 100 ms): made here, a page's levels cost a few milliseconds instead.
#include "engine/render/Bitmap.h"

// Half the width and height, rounded down, at least 1. A side of 1 stays 1.
Bitmap NextMipLevel(const Bitmap& level);
