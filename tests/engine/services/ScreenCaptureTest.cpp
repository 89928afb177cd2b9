// Screen capture requests and haptics.
#include <gtest/gtest.h>

#include "ServicesTestSupport.h"
#include "engine/services/LocalHaptics.h"
#include "engine/services/ScreenCaptureQueue.h"
#include "engine/services/Services.h"

namespace {

// Checks that a requested name becomes one plain file name, then that requests are queued only
// when something can draw, and that haptics leave a log entry. The table pairs raw names with
// exact results: an existing .PNG ending is not doubled, and reserved device names get an
// underscore in front.
TEST(ScreenCapture, FileNamesAreMadeSafe) {
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {"ShopScene", "ShopScene.png"},
        {"Newspaper Scene.png", "Newspaper Scene.png"},
        {"../../etc/passwd", "__.__etc_passwd.png"},
        {"/abs/path.PNG", "_abs_path.png"},
        {"a\\b:c*d?e\"f<g>h|i", "a_b_c_d_e_f_g_h_i.png"},
        {"...", "_.png"},
        {"", "screenshot.png"},
        {"  . ", "screenshot.png"},
        {"CON", "_CON.png"},
        {"lpt1.txt", "_lpt1.txt.png"},
        {"tab\there\nnew", "tab_here_new.png"},
        {"Grüße", "Gr____e.png"}  // every byte outside plain ASCII,
    };
    for (const Case& c : cases) {
        const std::string safe = ScreenCaptureQueue::SafeFileName(c.in);
        EXPECT_EQ(safe, c.out) << c.in;
        // A separator or a double dot left in the name could lead out of the screenshots folder.
        EXPECT_EQ(safe.find('/'), std::string::npos);
        EXPECT_EQ(safe.find(".."), std::string::npos) << c.in;
    }
    // The limit covers the whole result, not only the part the caller gave.
    EXPECT_EQ(ScreenCaptureQueue::SafeFileName(std::string(500, 'x')).size(), 100u);
}

TEST(ScreenCapture, HeadlessRefusesWithAWarningAndARendererGetsTheQueue) {
    EngineHarness game = NewGame();
    auto& cap = Services::ScreenCapture();
    // Cleared so that the counts below see only what this test causes.
    Log::Clear();
    EXPECT_EQ(cap.Request("Shop"), "");
    EXPECT_EQ(Logged("nothing is drawn", LogLevel::Warning), 1);
    EXPECT_EQ(cap.pendingCount(), 0u);
    cap.SetCaptureAvailable(true);  // what a renderer does
    // The final path comes back at once, while the picture is still only a queued request.
    const std::string file = cap.Request("../Shop");
    EXPECT_EQ(file, (std::filesystem::path(game.dataDir()) / "screenshots" / "__Shop.png").string());
    auto pending = cap.TakePending();
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_EQ(pending[0].file, file);
    // The folder is there by the time a request is taken, so whoever writes the picture need not
    // create it.
    EXPECT_TRUE(std::filesystem::is_directory(std::filesystem::path(file).parent_path()));
    EXPECT_EQ(cap.pendingCount(), 0u);
    cap.Report(pending[0], "");
    EXPECT_EQ(Logged("saved", LogLevel::Info), 1);
}

TEST(Haptics, VibrationIsLoggedWhereThereIsNoMotor) {
    EngineHarness game = NewGame();
    Log::Clear();
    Services::Haptics().Vibrate(40);
    // A negative length is logged as 0. The two searches cannot match each other's entry, since
    // "vibrate 40 ms" does not contain "vibrate 0 ms".
    Services::Haptics().Vibrate(-5);
    EXPECT_EQ(Logged("Haptics: vibrate 40 ms", LogLevel::Info), 1);
    EXPECT_EQ(Logged("Haptics: vibrate 0 ms", LogLevel::Info), 1);
}

}  // namespace
