// The colour-blindness check (tools/colour-blind): its simulation and measure, and the zones of
// every bar a player aims at, in real screenshots, seen as a deuteranope and a protanope see them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <array>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <sys/wait.h>

#include "ColourVision.h"
#include "app/Runner.h"
#include "engine/render/Bitmap.h"

namespace {
namespace fs = std::filesystem;

const std::string kTool = std::string(SMITHY_BINARY_DIR) + "/tools/colour-blind";

struct ToolRun {
    int status = -1;
    std::string out;
};

ToolRun Shell(const std::string& command, const fs::path& outFile) {
    ToolRun r;
    const int s = std::system((command + " > '" + outFile.string() + "' 2>&1").c_str());
    r.status = WIFEXITED(s) ? WEXITSTATUS(s) : -1;
    std::stringstream ss;
    ss << std::ifstream(outFile).rdbuf();
    r.out = ss.str();
    return r;
}

TEST(ColourVision, GreysStayAndRedAndGreenLoseTheirDifference) {
    for (uint8_t v : {0, 40, 128, 200, 255}) {
        const Rgb8 g{v, v, v};
        for (Vision vision : {Vision::Deuteranopia, Vision::Protanopia}) {
            const Rgb8 s = Simulate(vision, g);
            EXPECT_NEAR(s.r, v, 1) << VisionName(vision);
            EXPECT_NEAR(s.g, v, 1) << VisionName(vision);
            EXPECT_NEAR(s.b, v, 1) << VisionName(vision);
        }
    }
    // Pure red and a mid green: far apart in hue, yet a deuteranope sees two yellowish browns.
    const Rgb8 red = Simulate(Vision::Deuteranopia, {255, 0, 0});
    const Rgb8 green = Simulate(Vision::Deuteranopia, {0, 128, 0});
    EXPECT_LT(std::abs(red.r - red.g), 30);
    EXPECT_LT(std::abs(green.r - green.g), 30);
    // CIE L* of the sRGB primaries and white, and red darkening for a protanope.
    EXPECT_NEAR(Lightness({255, 255, 255}), 100.0, 0.05);
    EXPECT_NEAR(Lightness({255, 0, 0}), 53.24, 0.05);
    EXPECT_NEAR(Lightness({0, 255, 0}), 87.73, 0.05);
    EXPECT_LT(Lightness(Simulate(Vision::Protanopia, {255, 0, 0})), 45);
}

TEST(ColourVision, ANestedZoneOwnsItsPixelsAndStrayPixelsAreTrimmed) {
    Picture p;
    p.width = 100, p.height = 20;
    p.rgba.assign(static_cast<size_t>(p.width * p.height * 4), 255);
    auto paint = [&](int x0, int x1, uint8_t v) {
        for (int y = 0; y < p.height; ++y)
            for (int x = x0; x < x1; ++x)
                for (int c = 0; c < 3; ++c) p.rgba[static_cast<size_t>((y * p.width + x) * 4 + c)] = v;
    };
    paint(0, 100, 119);   // L* 50
    paint(40, 60, 0);     // the nested zone: black
    paint(5, 6, 255);     // a stray white column in the outer zone: under a tenth of its pixels
    const auto l = RegionLightness(p, {{"outer", 0, 0, 100, 20}, {"inner", 40, 0, 60, 20}}, 2);
    ASSERT_EQ(l.size(), 2u);
    EXPECT_NEAR(l[0], 50.0, 0.5);
    EXPECT_NEAR(l[1], 0.0, 0.01);
    const auto none = RegionLightness(p, {{"outer", 0, 0, 100, 20}, {"all", 0, 0, 100, 20}}, 2);
    EXPECT_EQ(none[0], -1) << "covered by the zone after it";
}

TEST(ColourBlindTool, FailsZonesThatDifferOnlyInHue) {
    const fs::path dir = fs::path(MakeTemporaryFolder());
    // A red and a green of one lightness side by side, and a dark grey.
    Bitmap b = Bitmap::Solid(192, 108, 60, 60, 60, 255);
    for (int y = 0; y < 108; ++y)
        for (int x = 0; x < 128; ++x) {
            uint8_t* px = &b.pixels[static_cast<size_t>((y * 192 + x) * 4)];
            px[0] = x < 64 ? 200 : 60, px[1] = x < 64 ? 60 : 150, px[2] = x < 64 ? 60 : 60;
        }
    ASSERT_EQ(b.Save(dir / "shot.png"), "");
    const ToolRun r = Shell("'" + kTool + "' --image '" + (dir / "shot.png").string() +
                            "' --rect Red=0,0,640,1080 --rect Green=640,0,640,1080 --rect Grey=1280,0,640,1080 --out '" +
                            (dir / "seen").string() + "'",
                        dir / "out.txt");
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_NE(r.out.find("Red / Green: least difference"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("TOO CLOSE"), std::string::npos) << r.out;
    Bitmap seen;
    EXPECT_EQ(Bitmap::Load(dir / "seen-deuteranopia.png", seen), "");
    EXPECT_EQ(seen.width, 192);
    EXPECT_EQ(Bitmap::Load(dir / "seen-protanopia.png", seen), "");

    const ToolRun bad = Shell("'" + kTool + "' --image '" + (dir / "shot.png").string() + "' --rect Red=0,0,-5,10 --rect X=0,0,1,1",
                          dir / "bad.txt");
    EXPECT_EQ(bad.status, 64) << bad.out;
    const ToolRun missing = Shell("'" + kTool + "' --image '" + (dir / "nothing.png").string() + "' --rect A=0,0,1,1 --rect B=1,1,1,1",
                              dir / "missing.txt");
    EXPECT_EQ(missing.status, 2) << missing.out;
    fs::remove_all(dir);
}

// One bar of the game: the scene, when to take the picture, and the zones a player must tell
// apart, as the tool's arguments (from the screen dump, or rectangles of the reference layout).
struct Bar {
    const char* name;
    const char* scene;
    double seconds;
    std::string zones;
};

void PrintTo(const Bar& b, std::ostream* os) { *os << b.name; }

// The meter is one picture: its zones are where its marks stand (rest, good, great, fail at
// 40, 540, 790 and 940 of the picture's 1024), on the meter's rectangle as drawn.
std::string MeterZones(const fs::path& uiDump);
std::string RaidZones(const fs::path& uiDump);

class ColourBlindScenes : public ::testing::TestWithParam<Bar> {};

TEST_P(ColourBlindScenes, ZonesStayApartInLightness) {
    if (!SMITHY_WINDOW_BUILD) GTEST_SKIP() << "this build has no window (SMITHY_WINDOW is off)";
    const Bar& bar = GetParam();
    const fs::path dir = fs::path(MakeTemporaryFolder());
    const fs::path shot = dir / "shot.png", ui = dir / "ui.json";
    const std::string play = "env SDL_VIDEODRIVER=offscreen ASAN_OPTIONS=detect_leaks=0 '" +
                             std::string(SMITHY_BINARY_DIR) + "/app/smithy' --scene " + bar.scene + " --seconds " +
                             std::to_string(bar.seconds) + " --data-dir '" + (dir / "data").string() +
                             "' --screenshot '" + shot.string() + "' --dump-ui '" + ui.string() + "'";
    const ToolRun game = Shell(play, dir / "game.txt");
    ASSERT_EQ(game.status, 0) << play << "\n" << game.out;
    const std::string zones = bar.zones == "meter" ? MeterZones(ui) : bar.zones == "raid" ? RaidZones(ui) : bar.zones;
    ASSERT_FALSE(zones.empty());
    const ToolRun check = Shell("'" + kTool + "' --image '" + shot.string() + "' --ui '" + ui.string() + "' " + zones +
                                " --min-difference 12 --out '" + (dir / "seen").string() + "'",
                            dir / "check.txt");
    EXPECT_EQ(check.status, 0) << bar.name << ":\n" << check.out;
    EXPECT_NE(check.out.find("least difference"), std::string::npos) << check.out;
    fs::remove_all(dir);
}

std::string MeterZones(const fs::path& uiDump) {
    std::ifstream in(uiDump);
    const auto dump = nlohmann::json::parse(in, nullptr, false);
    if (!dump.is_array()) return "";
    for (const auto& e : dump) {
        if (e.value("name", "") != "Meter" || !e.contains("rect")) continue;
        const double x = e["rect"][0], y = e["rect"][1], w = e["rect"][2], h = e["rect"][3];
        const double kx = w / 1024, ky = h / 96;
        auto zone = [&](const char* name, double from, double to) {
            std::ostringstream s;
            s << " --rect '" << name << "=" << x + from * kx << "," << y + 22 * ky << "," << (to - from) * kx << ","
              << 52 * ky << "'";
            return s.str();
        };
        return zone("Rest", 40, 540) + zone("Good", 540, 790) + zone("Great", 790, 940) + zone("Slip", 940, 990) +
               " --pair Rest,Good --pair Good,Great --pair Great,Slip --pair Rest,Slip --pair Rest,Great";
    }
    return "";
}

// The raid's gesture pictures differ by shape, all in one red on one cream: the check is that
// the red of a move stands out from its disc (the tap's dot and the right swipe's arrow body
// against their discs, on the tutorial's cards, where every move is shown). Places in the
// pictures' own 256 x 256 units, from the top left.
std::string RaidZones(const fs::path& uiDump) {
    std::ifstream in(uiDump);
    const auto dump = nlohmann::json::parse(in, nullptr, false);
    if (!dump.is_array()) return "";
    auto rectOf = [&](const char* name) -> std::optional<std::array<double, 4>> {
        for (const auto& e : dump)
            if (e.value("name", "") == name && e.contains("rect"))
                return std::array<double, 4>{e["rect"][0], e["rect"][1], e["rect"][2], e["rect"][3]};
        return std::nullopt;
    };
    const auto tap = rectOf("Tap Picture"), right = rectOf("Swipe right Picture");
    if (!tap || !right) return "";
    auto zone = [](const char* name, const std::array<double, 4>& pic, double x0, double y0, double x1, double y1) {
        const double k = pic[2] / 256;
        std::ostringstream s;
        s << " --rect '" << name << "=" << pic[0] + x0 * k << "," << pic[1] + (256 - y1) * k << "," << (x1 - x0) * k
          << "," << (y1 - y0) * k << "'";
        return s.str();
    };
    return zone("Tap Disc", *tap, 100, 210, 156, 228) + zone("Tap Dot", *tap, 128, 112, 152, 152) +
           zone("Arrow Disc", *right, 80, 196, 176, 216) + zone("Arrow", *right, 100, 108, 170, 148) +
           " --pair 'Tap Disc,Tap Dot' --pair 'Arrow Disc,Arrow'";
}

INSTANTIATE_TEST_SUITE_P(
    Bars, ColourBlindScenes,
    ::testing::Values(
        // At 2 s the marker stands at the bar's right end, off the zones.
        Bar{"TimingBar", "ForgingScene", 2.0,
            "--zone 'Bar Track' --zone 'Bad Zone' --zone 'Good Zone' --zone 'Great Zone'"},
        // Two orange stretches are one zone kind: each is checked against its neighbours.
        Bar{"ColourZones", "ZoneForgingScene", 1.5,
            "--zone Bar --zone 'Orange Zone' --zone 'Far Orange Zone' --zone 'Yellow Zone' --zone 'Green Zone' "
            "--pair 'Bar,Orange Zone' --pair 'Bar,Far Orange Zone' --pair 'Bar,Yellow Zone' --pair 'Bar,Green Zone' "
            "--pair 'Orange Zone,Yellow Zone' --pair 'Orange Zone,Green Zone' --pair 'Yellow Zone,Green Zone'"},
        Bar{"GrindstoneMeter", "SharpeningV2", 1.5, "meter"},
        Bar{"Reputation", "ShopScene", 1.5, "--zone Reputation --zone 'Reputation Fill'"},
        Bar{"RaidGestures", "RobberyScene", 1.5, "raid"}),
    [](const auto& info) { return std::string(info.param.name); });
}  // namespace
