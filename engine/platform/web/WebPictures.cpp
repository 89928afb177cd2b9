#include "engine/platform/web/WebPictures.h"

#include <emscripten/em_js.h>
#include <emscripten/emscripten.h>

#include <array>
#include <string>
#include <vector>

#include "engine/core/FilePath.h"

// The page keeps the decoded pictures in window.smithyPage.pictures (see index.html).
// clang-format off
EM_JS(int, smithy_pictures_present, (), {
    return window.smithyPage && window.smithyPage.pictures ? 1 : 0;
});
// 0 on its way, 1 decoded, 2 failed (then `why` holds the reason).
EM_JS(int, smithy_picture_state, (const char* name, int width, int height, char* why, int whySize), {
    var r = window.smithyPage.pictures.state(UTF8ToString(name), width, height);
    if (r.why) stringToUTF8(r.why, why, whySize);
    return r.state;
});
// A page the page put into a texture before the program started takes the place of the bound
// texture under the bound one's name, so the renderer's texture is that one from now on. `drawn`
// holds `count` floats: the texel rectangles this frame draws of the page.
EM_JS(void, smithy_picture_upload, (const char* name, const float* drawn, int count), {
    window.smithyPage.pictures.upload(GLctx, UTF8ToString(name), function(made, bound) {
        if (!bound.name || GL.textures[bound.name] !== bound) return false;
        made.name = bound.name;
        GL.textures[bound.name] = made;
        return true;
    }, HEAPF32.subarray(drawn >> 2, (drawn >> 2) + count));
});
EM_JS(int, smithy_first_pictures_settled, (), {
    return window.smithyPage.pictures.readyForFirstFrame() ? 1 : 0;
});
EM_JS(int, smithy_picture_decoded, (const char* name), {
    return window.smithyPage.pictures.decoded(UTF8ToString(name)) ? 1 : 0;
});
// clang-format on

namespace WebPictures {

bool PageDecodes() { return smithy_pictures_present() != 0; }

OutsidePages Source() {
    OutsidePages s;
    s.state = [](const std::string& file, int width, int height, std::string& why) {
        std::array<char, 512> text{};
        const int state =
            smithy_picture_state(std::string(FileName(file)).c_str(), width, height, text.data(),
                                                 static_cast<int>(text.size()));
        if (state == 1) return OutsidePages::State::Ready;
        if (state == 0) return OutsidePages::State::Waiting;
        why = text.data();
        return OutsidePages::State::Failed;
    };
    s.upload = [](const std::string& file, const std::vector<float>& drawn) {
        smithy_picture_upload(std::string(FileName(file)).c_str(), drawn.data(), static_cast<int>(drawn.size()));
    };
    return s;
}

bool FirstPagesSettled() { return smithy_first_pictures_settled() != 0; }

void ReadAheadOne(TextureAtlas& atlas) {
    for (int i = 0; i < atlas.pageCount(); ++i)
        if (atlas.awaited(i) && smithy_picture_decoded(std::string(FileName(atlas.packedFile(i))).c_str())) {
            atlas.ReadAhead(i);
            return;
        }
}

}  // namespace WebPictures
