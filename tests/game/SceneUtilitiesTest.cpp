// The small presentation components: staggered triggers, timed swaps, the panel toggle, the
// first-run popup across two runs, the open/closed sign and the screenshot key.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <unistd.h>
#include <vector>

#include "app/Game.h"
#include "app/TempFolder.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/services/Services.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextLabel.h"
#include "game/presentation/AnimManager.h"
#include "game/presentation/Popup.h"
#include "game/presentation/ScreenShot.h"
#include "game/presentation/SequenceAnimator.h"
#include "game/presentation/setActive.h"
#include "game/presentation/setActive2.h"
#include "game/presentation/togglePanels.h"
#include "game/shop/ShopManager.h"
#include "GameTestHelpers.h"

namespace {

// Enters "Fired" whenever "DoAnimation" is set, and goes back at once.
std::shared_ptr<const AnimatorController> FiringController() {
    auto c = std::make_shared<AnimatorController>();
    // Both clips last 0.01 s, less than one 1/60 s frame, and "Fired" leaves through its exit
    // time. The state is therefore back at "Idle" long before the next trigger, which lets a test
    // count each firing as a fresh entry. The "any" transition needs no particular state to start
    // from.
    const auto j = nlohmann::json::parse(R"({
      "parameters": [{"name": "DoAnimation", "type": "trigger"}],
      "defaultState": "Idle",
      "states": [{"name": "Idle", "clip": {"length": 0.01, "loop": false, "curves": []}},
                 {"name": "Fired", "clip": {"length": 0.01, "loop": false, "curves": []}}],
      "transitions": [{"from": "any", "to": "Fired", "conditions": [{"parameter": "DoAnimation"}]},
                      {"from": "Fired", "to": "Idle", "exitTime": true}]})");
    // Read reports a problem as text, and an empty string means success. EXPECT is used because
    // the fatal ASSERT macros can't stand in a function that returns a value.
    EXPECT_EQ(AnimatorController::Read(j, "<test>", *c), "");
    return c;
}

// Each test gets its own game with the same seed, already in the practice room and one frame old,
// so objects made in a test body join a scene that is running.
struct Utilities : ::testing::Test {
    Game game = Game::Headless({.seed = 1});
    void SetUp() override {
        ASSERT_EQ(game.Load("PracticeRoom"), "");
        game.Frame();
    }
    // Without a parent the object sits at the root of the scene. Pass active = false when
    // components and fields must be in place before the object first runs; the test then calls
    // SetActive(true) itself.
    SceneObject& Make(const std::string& name, SceneObject* parent = nullptr, bool active = true) {
        SceneObject& o = game.engine().CreateObject(name, parent ? &parent->transform() : nullptr);
        o.InitActive(active);
        return o;
    }
};

TEST_F(Utilities, SequenceAnimatorFiresItsControllersInTurnAndStartsOver) {
    // The row stays inactive until its children and the sequence component exist, so the component
    // meets the finished row when it starts.
    SceneObject& root = Make("Row", nullptr, false);
    std::vector<Animator*> animators;
    for (int i = 0; i < 3; ++i) {
        SceneObject& child = Make("Item " + std::to_string(i), &root);
        Animator& a = child.AddComponent<Animator>();
        a.controller = FiringController();
        animators.push_back(&a);
    }
    // This child carries an Animator too, so nothing but its inactive state can keep it out of the
    // count. Were it included, the size checked below would be 4 and the cycle 0.15 s longer.
    SceneObject& hidden = Make("Hidden Item", &root, false);
    hidden.AddComponent<Animator>().controller = FiringController();
    root.AddComponent<SequenceAnimator>();
    root.SetActive(true);

    std::vector<std::vector<double>> fired(3);
    std::vector<std::string> last(3, "Idle");
    const double start = game.now();
    // 110 frames of 1/60 s are about 1.83 s: one whole cycle of 1.45 s and enough of the next to
    // see the first item fire again.
    for (int f = 0; f < 110; ++f) {
        game.Frame();
        for (size_t i = 0; i < 3; ++i) {
            const std::string s = animators[i]->currentState();
            // Records the step into "Fired", not the state itself, so an animator seen there in
            // two frames running still counts once.
            if (s == "Fired" && last[i] != "Fired") fired[i].push_back(game.now() - start);
            last[i] = s;
        }
    }
    EXPECT_EQ(root.GetComponent<SequenceAnimator>()->animators().size(), 3u) << "inactive descendants are left out";
    const double frame = 1.0 / 60;
    // These must be fatal: the lines below index into the lists and would read past the end of a
    // short one.
    ASSERT_GE(fired[0].size(), 2u);
    ASSERT_GE(fired[1].size(), 1u);
    ASSERT_GE(fired[2].size(), 1u);
    // Times are taken from the first firing, so a delay before the sequence starts doesn't matter.
    const double t0 = fired[0][0];
    // A firing is seen on a frame boundary, so a gap may be off by one frame; the full cycle adds
    // up several waits and is allowed two.
    EXPECT_NEAR(fired[1][0] - t0, 0.15, frame + 1e-6);
    EXPECT_NEAR(fired[2][0] - t0, 0.30, frame + 1e-6);
    EXPECT_NEAR(fired[0][1] - t0, 1.45, 2 * frame + 1e-6) << "one cycle is 3 x 0.15 + 1 seconds";
}

TEST_F(Utilities, SequenceAnimatorWithoutControllersOnlyWaits) {
    SceneObject& root = Make("Empty Row");
    auto& seq = root.AddComponent<SequenceAnimator>();
    game.Advance(3);
    EXPECT_TRUE(seq.animators().empty());
    EXPECT_EQ(ErrorCount(), 0);
}

TEST_F(Utilities, SetActiveSwapsAfterItsTimeAndStandsStillWhilePaused) {
    SceneObject& one = Make("One");
    SceneObject& two = Make("Two", nullptr, false);
    SceneObject& holder = Make("Timer", nullptr, false);
    auto& swap = holder.AddComponent<setActive>();
    swap.One = &one;
    swap.Two = &two;
    holder.SetActive(true);
    Time::SetTimeScale(0);
    // 70 s is longer than the swap time, so a timer that ignored the time scale would have swapped
    // by now.
    game.Advance(70);
    EXPECT_TRUE(one.activeSelf()) << "paused: no time passes";
    Time::SetTimeScale(1);
    // The component's own default duration is under test. 59.9 s must not be enough, while 59.9 +
    // 0.15 = 60.05 s must be, which pins it near 60 s.
    game.Advance(59.9);
    EXPECT_TRUE(one.activeSelf());
    EXPECT_FALSE(two.activeSelf());
    game.Advance(0.15);
    EXPECT_FALSE(one.activeSelf());
    EXPECT_TRUE(two.activeSelf());
    one.SetActive(true);  // shown again from outside: the next frame hides it again
    game.Frame();
    EXPECT_FALSE(one.activeSelf());
}

// One case: the duration set, how long the game runs, and the bar and swap expected then.
struct BarRow {
    float totalTime;
    double after;
    float fill;
    bool swapped;
};

TEST_F(Utilities, SetActive2FillsItsBarAndSwapsAtTheEndOrAtOnceWithNoDuration) {
    // Halfway, 2.5 / 5 gives 0.5. Just past the end, 5.02 / 5 would be 1.004, but the bar is full
    // at 1. With no duration a single frame must fill the bar and swap, without a division by zero
    // reaching the fill.
    const BarRow rows[] = {{5, 2.5, 0.5f, false}, {5, 5.02, 1.0f, true}, {0, 1.0 / 60, 1.0f, true}};
    for (const BarRow& r : rows) {
        SCOPED_TRACE("totalTime " + std::to_string(r.totalTime) + ", after " + std::to_string(r.after));
        SceneObject& one = Make("One");
        SceneObject& two = Make("Two", nullptr, false);
        SceneObject& bar = Make("Bar");
        auto& image = bar.AddComponent<Image>();
        SceneObject& holder = Make("Timer", nullptr, false);
        auto& swap = holder.AddComponent<setActive2>();
        swap.One = &one;
        swap.Two = &two;
        swap.totalTime = r.totalTime;
        swap._progressBar = &image;
        holder.SetActive(true);
        game.Advance(r.after);
        EXPECT_NEAR(image.fillAmount, r.fill, 0.01f);
        EXPECT_TRUE(std::isfinite(image.fillAmount));
        EXPECT_EQ(two.activeSelf(), r.swapped);
        EXPECT_EQ(one.activeSelf(), !r.swapped);
        // Ends this row's timer before the next row starts. The other objects stay behind under
        // repeated names, so the rows work through references and never look them up by name.
        game.engine().Destroy(holder);
        game.Frame();
    }
}

TEST_F(Utilities, TogglePanelTwiceRestoresThePanelAndLogsBothTimes) {
    SceneObject& panel = Make("Panel", nullptr, false);
    SceneObject& holder = Make("Toggle");
    auto& toggle = holder.AddComponent<togglePanels>();
    toggle.UIpanel = &panel;
    Log::Clear();
    toggle.TogglePanel();
    EXPECT_TRUE(panel.activeSelf());
    toggle.TogglePanel();
    EXPECT_FALSE(panel.activeSelf());
    int logged = 0;
    // The comparison adds 1 or 0. The same text is expected for hiding as for showing, hence 2
    // after both calls.
    for (const auto& e : Log::Entries()) logged += e.text == "Panel activated";
    EXPECT_EQ(logged, 2);
}

TEST_F(Utilities, AnimManagerOpensAndClosesTheSign) {
    SceneObject* sign = game.engine().FindByName("Shop Sign");
    ASSERT_EQ(sign, nullptr) << "the practice room has no sign";
    ASSERT_EQ(game.Load("ShopScene"), "");
    game.Frames(3);
    sign = game.Find("Shop Sign");
    ASSERT_NE(sign, nullptr);
    auto* anim = sign->GetComponent<Animator>();
    EXPECT_TRUE(anim->GetBool("Isopen")) << "customers are still to come";
    EXPECT_TRUE(game.Find("Open Face")->activeInHierarchy());
    // The day's last customer has gone: the sign turns round.
    ShopManager::instance->npcQueueIndex = static_cast<int32_t>(ShopManager::instance->npcQueue.size());
    // An index equal to the queue's size means nobody is left. The wait gives the component time
    // to notice and the animator time to reach "Closed".
    game.Advance(0.6);
    EXPECT_FALSE(anim->GetBool("Isopen"));
    EXPECT_EQ(anim->currentState(), "Closed");
    EXPECT_FALSE(game.Find("Open Face")->activeInHierarchy());
    EXPECT_TRUE(game.Find("Closed Face")->activeInHierarchy());
    // Checked with no frame in between, so the call itself must set the parameter.
    sign->GetComponent<AnimManager>()->setTrue();
    EXPECT_TRUE(anim->GetBool("Isopen"));
}

TEST(FirstRunPopup, GreetsOnceAcrossTwoRunsWithTheSameDataFolder) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("smithy-popup-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);  // a folder left by an earlier run under the same process id
    std::filesystem::create_directories(dir);
    // Declared outside the loop, so it outlives both games and the reading of the file at the end.
    const TempFolder removeAfter(dir.string());
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE("run " + std::to_string(run + 1));
        // The game is destroyed at the end of each pass, so what the second run knows of the first
        // comes from the data folder.
        Game game = Game::Headless({.seed = 1, .dataDir = dir.string()});
        ASSERT_EQ(game.Load("ShopScene"), "");
        game.Frames(20);
        SceneObject* panel = game.Find("Welcome Panel");
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->activeSelf(), run == 0);
        if (run == 0) {
            // The goal of the day, in two lines, with the day's number of customers.
            const std::string goal = game.Find("Welcome Goal")->GetComponent<TextLabel>()->GetText();
            // Taken from the queue, so the expected text follows the day's real number of
            // customers.
            const auto customers = std::to_string(ShopManager::instance->npcQueue.size());
            EXPECT_EQ(goal, "Today " + customers +
                                " customers come to your counter.\nForge what they want and sell it at a fair price.");
            game.TapText("Let's go!");
            game.Frames(3);
            EXPECT_FALSE(panel->activeSelf());
        }
    }
    std::ifstream in(dir / "preferences.json");
    // With exceptions off, unreadable text gives a discarded value here instead of throwing. The
    // default of 0 below makes a missing key fail the check.
    const auto prefs = nlohmann::json::parse(in, nullptr, false);
    EXPECT_EQ(prefs.value("PopupShown", 0), 1);
}

TEST(FirstRunPopup, TheFirstTapAnywhereAlsoClosesItAndStillReachesTheShop) {
    Game game = Game::Headless({.seed = 1});
    ASSERT_EQ(game.Load("ShopScene"), "");
    game.Frames(5);
    ASSERT_TRUE(game.Find("Welcome Panel")->activeSelf());
    // The button lies in the shop, not on the popup. One tap must do both things checked below:
    // close the panel and choose the sword.
    game.TapText("Sword");
    game.Frames(3);
    EXPECT_FALSE(game.Find("Welcome Panel")->activeSelf());
    EXPECT_EQ(ShopManager::instance->HoveredItem->ID, "Sword");
}

TEST(ScreenShotKey, OneKeyForTheRunWritingUnderTheDataFolder) {
    Game game = Game::Headless({.seed = 1});
    ASSERT_EQ(game.Load("ForgingScene"), "");
    game.Frame();
    ScreenShot* first = ScreenShot::instance.get();
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(game.Load("PracticeRoom"), "");
    game.Frame();
    EXPECT_EQ(ScreenShot::instance.get(), first) << "the copy in the next scene removed itself";
    int copies = 0;
    // An object already marked for destruction may still be visited, so it is left out of the
    // count.
    game.engine().ForEachObject(
        [&](SceneObject& o) { copies += o.GetComponent<ScreenShot>() != nullptr && !o.destroyRequested(); });
    EXPECT_EQ(copies, 1);

    Services::ScreenCapture().SetCaptureAvailable(true);
    game.PressKey(Key::S);
    game.Frames(2);
    const std::filesystem::path file = first->lastFile;
    // The picture is named after the scene now loaded, although the component came from
    // ForgingScene.
    EXPECT_EQ(file.filename(), "PracticeRoom.png");
    EXPECT_EQ(file.parent_path(), std::filesystem::path(game.dataDir()) / "screenshots");
    EXPECT_EQ(Services::ScreenCapture().pendingCount(), 1u);
}

TEST(ScreenShotKey, APlayersBuildIgnoresTheKey) {
    Game game = Game::Headless({.seed = 1, .developer = false});
    ASSERT_EQ(game.Load("PracticeRoom"), "");
    game.Frame();
    // Capture is made available on purpose, so the zero below must come from the developer setting
    // and not from a missing capture.
    Services::ScreenCapture().SetCaptureAvailable(true);
    game.PressKey(Key::S);
    game.Frames(2);
    EXPECT_EQ(Services::ScreenCapture().pendingCount(), 0u);
}

}  // namespace
