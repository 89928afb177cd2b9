#pragma once
// Mipmaps cost a third more texture memory and their making costs the upload's time again, and
// they only matter where a picture is drawn smaller than its pixels (text, mostly). A page gets
// them once something on it is drawn scaled down; until then it is sampled bilinearly, which
// is what trilinear filtering gives for anything drawn at or above its size anyway.
#include <vector>

class DrawList;

// True when a quad of `page` (texture `width` x `height` texels) covers fewer screen pixels
// than texels along one of its edges.
bool DrawnScaledDown(const DrawList& list, int page, int width, int height);

// The texel rectangles (x0, y0, x1, y1 each) of every quad of `page` in the list.
std::vector<float> DrawnTexels(const DrawList& list, int page, int width, int height);
