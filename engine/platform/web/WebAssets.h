#pragma once
// The shipped assets in the browser: the page fetches smithy.data (tools/pack-assets made it from
// the assets folder) while the code downloads and hands its bytes to the program, which keeps them
// as one block in memory and reads each file from it (MemoryFiles).
#include <string>

namespace WebAssets {
// Puts the page's packed assets under `folder`; a page without them, or a damaged pack, is an
// error in the log (the game then names the first file it misses).
void Mount(const std::string& folder);
}  // namespace WebAssets
