#pragma once
// The atlas pages as the page (index.html) decodes them: the browser's own picture decoder runs
// beside the code's download and compile, off the main thread, and each picture goes from the
// decoder straight into its texture; the program never holds its pixels. The first scene's
// pages come first; the others are fetched and decoded one at a time after the first frame.
#include "engine/render/TextureAtlas.h"

namespace WebPictures {
// Whether the page decodes the atlas pages (a page without that loader leaves them to the
// program, read from the packed files).
bool PageDecodes();
// The atlas's outside source for them.
OutsidePages Source();
// True once every page the first scene shows is decoded or has failed, and every other page a
// frame asked for: the first frame waits for it (under the page's loading cover), so it shows
// the whole scene.
bool FirstPagesSettled();
// After the first frame: reads ahead the next page the page has decoded (one a frame, so each
// upload takes one frame's share), which the renderer then uploads before a scene shows it.
void ReadAheadOne(TextureAtlas& atlas);
}  // namespace WebPictures
