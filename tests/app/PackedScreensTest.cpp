// The real program draws the game's scenes from the atlas pages the build packed, and from a copy
// of the assets without them: the pictures look the same.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/Runner.h"
#include "engine/render/Bitmap.h"

namespace {
namespace fs = std::filesystem;

// Every scene drawn by the real program from the packed pages, and from a copy of the assets
// without them (every picture packed at run time, as before the build packed them): within a
// small tolerance the same picture. Repacking moves pictures to other places of other pages, so
// the mip levels of pictures drawn small differ by a few steps at sharp edges; at most 0.5 % of
// the pixels may differ by more than 2 of 255, and none by more than 48.
TEST(PackedScreens, ScenesLookTheSameDrawnFromPackedPages) {
    if (!SMITHY_WINDOW_BUILD) GTEST_SKIP() << "this build has no window (SMITHY_WINDOW is off)";
    const fs::path root = fs::path(DefaultAssetRoot());
    const fs::path dir = fs::path(MakeTemporaryFolder());
    const fs::path loose = dir / "assets";
    fs::copy(root, loose, fs::copy_options::recursive);
    fs::remove_all(loose / "atlas");
    // Each run starts with a data folder of its own: a first start looks the same every time
    // (the shop greets a new player once).
    for (const char* scene : {"ForgingScene", "UiGallery", "ShopScene"}) {
        Bitmap shots[2];
        for (int k = 0; k < 2; ++k) {
            const fs::path png = dir / (std::string(scene) + std::to_string(k) + ".png");
            const std::string cmd =
                "env SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null ASAN_OPTIONS=detect_leaks=0 "
                "'" +
                std::string(SMITHY_BINARY_DIR) + "/app/smithy' --scene " + scene +
                " --seed 3 --seconds 1 --data-dir '" + (dir / ("data" + std::to_string(k))).string() + "' --assets '" +
                (k ? loose : root).string() + "' --screenshot '" + png.string() + "' > '" + (dir / "out.txt").string() +
                "' 2>&1";
            ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
            ASSERT_EQ(Bitmap::Load(png, shots[k]), "");
        }
        ASSERT_EQ(shots[0].width, shots[1].width);
        ASSERT_EQ(shots[0].height, shots[1].height);
        size_t over = 0;
        int worst = 0;
        for (size_t i = 0; i < shots[0].pixels.size(); i += 4) {
            int d = 0;
            for (size_t c = 0; c < 3; ++c) d = std::max(d, std::abs(shots[0].pixels[i + c] - shots[1].pixels[i + c]));
            worst = std::max(worst, d);
            over += d > 2;
        }
        const double share = 100.0 * static_cast<double>(over) / static_cast<double>(shots[0].pixels.size() / 4);
        EXPECT_LE(share, 0.5) << scene;
        EXPECT_LE(worst, 48) << scene;
    }
    fs::remove_all(dir);
}
}  // namespace
