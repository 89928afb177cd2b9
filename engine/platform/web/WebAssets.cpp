/*
 * Moves the page's byte block into a string the program owns and hands that to MemoryFiles under
 * the given folder. The size is asked for first, since the copy drops the page's buffer and a
 * later call would then get -1.
 */
#include "engine/platform/web/WebAssets.h"

#include <emscripten/em_js.h>
#include <emscripten/emscripten.h>

#include "engine/core/Log.h"
#include "engine/core/MemoryFiles.h"

// clang-format off
EM_JS(int, smithy_assets_size, (), { return Module.smithyAssets ? Module.smithyAssets.byteLength : -1; });
// clang-format on
// clang-format off
EM_JS(void, smithy_assets_copy, (char* to), {
    HEAPU8.set(new Uint8Array(Module.smithyAssets), to);
    Module.smithyAssets = null;  // the program's copy is the one kept
});
// clang-format on

void WebAssets::Mount(const std::string& folder) {
    const int size = smithy_assets_size();
    if (size < 0) {
        Log::Error("smithy.data: the page brought no packed assets");
        return;
    }
    // Size 0 is not the missing case: it skips the copy, and AddPack still judges the empty pack.
    std::string bytes(static_cast<size_t>(size), '\0');
    if (size > 0) smithy_assets_copy(bytes.data());
    if (auto why = MemoryFiles::Program().AddPack(std::move(bytes), folder); !why.empty())
        Log::Error("smithy.data: " + why);
}
