// The real program in a real window: the gallery scene rendered by GL ES 2 and written with
// --screenshot, with no X server (SDL's offscreen driver) and under Xvfb.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "app/Runner.h"
#include "engine/core/Input.h"
#include "engine/render/Bitmap.h"

namespace {
struct Probe {
    const char* what;
    Vec2 reference;  // a point of the 1920 x 1080 layout
    bool (*fits)(const uint8_t* rgb);
};

const Probe kProbes[] = {
    {"background", {960, 30}, [](const uint8_t* c) { return c[0] < 70 && c[1] < 60 && c[2] < 50; }},
    {"panel", {490, 140}, [](const uint8_t* c) { return c[0] > 220 && c[1] > 200 && c[2] > 170; }},
    {"button", {300, 705}, [](const uint8_t* c) { return c[0] > 190 && c[1] > 80 && c[1] < 150 && c[2] < 90; }},
    {"swatch", {1160, 150}, [](const uint8_t* c) { return c[0] > 150 && c[1] < 90 && c[2] < 70; }},
};

class ScreenshotTest : public ::testing::TestWithParam<const char*> {};

TEST_P(ScreenshotTest, GallerySceneRendersToAPng) {
    if (!SMITHY_WINDOW_BUILD) GTEST_SKIP() << "this build has no window (SMITHY_WINDOW is off)";
    const std::string how = GetParam();
    std::string prefix;
    if (how == "offscreen") {
        prefix = "env SDL_VIDEODRIVER=offscreen";
    } else {
        if (std::system("command -v xvfb-run > /dev/null 2>&1") != 0)
            GTEST_SKIP() << "xvfb-run is not installed (tools/deps installs xvfb)";
        prefix = "xvfb-run -a -s '-screen 0 1920x1080x24' env SDL_VIDEODRIVER=x11";
    }
    const auto dir = std::filesystem::path(MakeTemporaryFolder());
    const auto png = dir / ("gallery-" + how + ".png");
    // Mesa and the display libraries leak at exit in ways the leak checker cannot be told about.
    const std::string cmd = prefix + " ASAN_OPTIONS=detect_leaks=0 '" + std::string(SMITHY_BINARY_DIR) +
                            "/app/smithy' --scene UiGallery --seconds 0.5 --data-dir '" + dir.string() +
                            "' --screenshot '" + png.string() + "' > '" + (dir / "out.txt").string() + "' 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;

    Bitmap shot;
    ASSERT_EQ(Bitmap::Load(png, shot), "");
    // The window's size: 1280 x 720, or the largest 16:9 that fits the (virtual) screen.
    EXPECT_GE(shot.width, 640);
    EXPECT_NEAR(static_cast<double>(shot.width) / shot.height, 16.0 / 9.0, 0.01);
    if (how == "xvfb") {
        EXPECT_EQ(shot.width, 1280);
        EXPECT_EQ(shot.height, 720);
    }
    Screen::SetSize(shot.width, shot.height);
    for (const Probe& p : kProbes) {
        const Vec2 s = Screen::ReferenceToScreen(p.reference);
        const int x = static_cast<int>(s.x), y = shot.height - 1 - static_cast<int>(s.y);  // rows top first
        const uint8_t* c =
            &shot.pixels[(static_cast<size_t>(y) * static_cast<size_t>(shot.width) + static_cast<size_t>(x)) * 4];
        EXPECT_TRUE(p.fits(c)) << p.what << " at " << x << "," << y << " is " << int(c[0]) << "," << int(c[1]) << ","
                               << int(c[2]);
    }
    std::set<uint32_t> colours;
    for (size_t i = 0; i < shot.pixels.size(); i += 4 * 97)
        colours.insert(shot.pixels[i] << 16 | shot.pixels[i + 1] << 8 | shot.pixels[i + 2]);
    EXPECT_GT(colours.size(), 20u) << "the frame is not blank";
    Screen::SetSize(1920, 1080);
    std::filesystem::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Displays, ScreenshotTest, ::testing::Values("offscreen", "xvfb"),
                         [](const auto& info) { return std::string(info.param); });
}  // namespace
