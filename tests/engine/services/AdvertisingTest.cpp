// The house advert: initialise, load, show; running out completes, closing early skips.
#include <gtest/gtest.h>

#include <optional>

#include "ServicesTestSupport.h"
#include "engine/core/BoundCall.h"
#include "engine/core/ClassRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/services/HouseAdvertOverlay.h"
#include "engine/services/HouseAdvertising.h"
#include "engine/services/Services.h"

namespace {

// Stands in for the UI layer's text label, which this layer does not include.
class FakeLabel : public Component {
public:
    // The tests read this directly to see which countdown text the overlay last wrote.
    std::string text;
    // Registers the field under the name "text", so code that knows the label only by its class
    // name can still reach it. The prefab names this class in labelClass.
    static void Bind(ClassBinder<FakeLabel> b) { b.Field("text", &FakeLabel::text); }
};

// An asset root holding an advert prefab made only of classes this test has.
std::filesystem::path AdvertAssets() {
    // The setting "prefabs/TestAdvert" leads to scenes/prefabs/TestAdvert.json under this root, so
    // the folder layout here has to match the prefab names used in the settings.
    auto root = ScratchFolder("ads");
    // The prefab asks for 99 seconds while the rig's settings say 5. The tests expect "5 s", so
    // they also prove that the settings win over the prefab. countdownText 2 is the id of the
    // "Count" object, which carries the label.
    WriteText(root / "scenes" / "prefabs" / "TestAdvert.json", R"({"format": 1, "objects": [
        {"id": 1, "name": "Advert", "components": [{"type": "HouseAdvertOverlay", "fields": {
            "seconds": 99, "countdownText": 2, "countdownFormat": "{0} s", "labelClass": "FakeLabel"}}]},
        {"id": 2, "name": "Count", "parent": 1, "components": [{"type": "FakeLabel"}]},
        {"id": 3, "name": "Close", "parent": 1}]})");
    // A well-formed prefab without a HouseAdvertOverlay, for the case that must be refused at show
    // time. Its object is called "Nothing" so that the test can look for remains of it.
    WriteText(root / "scenes" / "prefabs" / "Empty.json",
              R"({"format": 1, "objects": [{"id": 1, "name": "Nothing"}]})");
    return root;
}

// Outcomes are kept as text in the order they arrive, so one comparison checks which callbacks
// ran, how often and in what order.
struct Record {
    std::vector<std::string> calls;
};

// The callbacks capture this rig's address, so a rig has to stay where it was built for as long as
// a request may still be answered.
struct AdRig {
    EngineHarness game;
    Record rec;
    AdvertisingService* ads = nullptr;

    // `assets`: the test's own asset root unless given ("" is the build's assets).
    explicit AdRig(ServiceSettings::Advertising s = Settings(), std::optional<std::string> assets = std::nullopt)
        : game(NewGame(assets ? *assets : AdvertAssets().string())) {
        // The prefab names FakeLabel by class name, so the class has to be registered before an
        // advert is shown.
        ClassRegistry::Instance().Register<FakeLabel>("FakeLabel");
        // Services takes ownership of the advert service. The ads pointer only borrows it and must
        // be fetched again if the service is ever replaced.
        Services::ReplaceAdvertising(std::make_unique<HouseAdvertising>(s));
        ads = &Services::Advertising();
    }
    // Static, so that a test can take these values and alter them before a rig, and with it the
    // service, is built.
    static ServiceSettings::Advertising Settings() {
        ServiceSettings::Advertising s;
        s.gameId = "test-game";
        s.prefab = "prefabs/TestAdvert";
        s.seconds = 5;
        return s;
    }
    void Init() {
        // No identifier is passed here, so the one in the settings is used. The last advert test
        // passes its own instead.
        ads->Initialize(
            [this](bool ok, const AdError& e) { rec.calls.push_back(ok ? "init" : "init failed: " + e.message); });
    }
    void LoadAd(const std::string& p) {
        ads->Load(p, {[this](const std::string& pl) { rec.calls.push_back("loaded " + pl); },
                      [this](const std::string& pl, const AdError& e) {
                          rec.calls.push_back("load failed " + pl + ": " + e.message);
                      }});
    }
    void ShowAd(const std::string& p) {
        // Of the four callbacks the second is left null and so adds nothing to the record. The
        // others note the start, the way the view ended and a failure.
        ads->Show(
            p, {[this](const std::string& pl) { rec.calls.push_back("started " + pl); }, nullptr,
                [this](const std::string& pl, AdShowCompletion c) {
                    rec.calls.push_back(std::string(c == AdShowCompletion::Completed ? "completed " : "skipped ") + pl);
                },
                [this](const std::string& pl, const AdError& e) {
                    rec.calls.push_back("show failed " + pl + " (" + e.kindName() + ")");
                }});
    }
    // Looks the label up afresh on each call, because its object comes and goes with the advert.
    // Gives null when there is no such object, so check the result before reading the text.
    FakeLabel* Label() {
        SceneObject* o = game.Find("Count");
        return o ? o->GetComponent<FakeLabel>() : nullptr;
    }
};

TEST(HouseAdvert, RunningOutCompletesTheViewInRealTime) {
    AdRig rig;
    rig.Init();
    EXPECT_TRUE(rig.rec.calls.empty());  // never inside the call that asked
    rig.game.Frame();
    EXPECT_EQ(rig.ads->gameId(), "test-game");
    EXPECT_TRUE(rig.ads->testMode());
    rig.LoadAd("Rewarded");
    rig.game.Frame();
    rig.ShowAd("Rewarded");
    rig.game.Frame();
    ASSERT_EQ(rig.rec.calls, (std::vector<std::string>{"init", "loaded Rewarded", "started Rewarded"}));
    ASSERT_TRUE(rig.game.Find("Advert"));
    EXPECT_TRUE(rig.ads->showing());
    Time::SetTimeScale(0);  // the game behind is paused: the countdown still runs
    ASSERT_TRUE(rig.Label());
    EXPECT_EQ(rig.Label()->text, "5 s");
    // 1.5 of 5 seconds leaves about 3.5, and the label is expected to say 4: the countdown rounds
    // up.
    rig.game.Advance(1.5);
    EXPECT_EQ(rig.Label()->text, "4 s");
    // 4.9 seconds in total, just short of the end, so there is still no fourth call.
    rig.game.Advance(3.4);
    EXPECT_EQ(rig.rec.calls.size(), 3u);
    // 5.1 seconds in total, just past the end.
    rig.game.Advance(0.2);
    EXPECT_EQ(rig.rec.calls.back(), "completed Rewarded");
    rig.game.Frame();
    EXPECT_FALSE(rig.game.Find("Advert"));
    EXPECT_FALSE(rig.ads->showing());
    // Runs longer than a whole advert once more, to show that the completion is reported a single
    // time.
    rig.game.Advance(6);
    EXPECT_EQ(rig.rec.calls.size(), 4u);
}

TEST(HouseAdvert, ClosingBeforeTheEndIsASkip) {
    AdRig rig;
    rig.Init();
    // The load is asked for before the start-up has been reported. One frame settles both.
    rig.LoadAd("Rewarded");
    rig.game.Frame();
    rig.ShowAd("Rewarded");
    rig.game.Advance(2);
    // The close control's click list calls this.
    InvokeOperation(*rig.game.Find("Advert"), "HouseAdvertOverlay", "Close", nullptr);
    // Checked without a frame in between: closing reports the skip at once, while the object is
    // looked for only after the next frame.
    EXPECT_EQ(rig.rec.calls.back(), "skipped Rewarded");
    rig.game.Frame();
    EXPECT_FALSE(rig.game.Find("Advert"));
    // A second show needs a second load.
    rig.ShowAd("Rewarded");
    rig.game.Frame();
    EXPECT_EQ(rig.rec.calls.back(), "show failed Rewarded (NotReady)");
}

TEST(HouseAdvert, ASceneChangeMidAdvertIsASkip) {
    AdRig rig;
    rig.Init();
    rig.LoadAd("Rewarded");
    rig.game.Frame();
    rig.ShowAd("Rewarded");
    rig.game.Advance(1);
    // An empty scene is enough, since only the change of scene matters.
    const auto file = std::filesystem::path(rig.game.dataDir()) / "Other.json";
    WriteText(file, R"({"format": 1, "objects": []})");
    // Load gives an error text, empty on success. The skip must already be recorded when it
    // returns, as the test runs no frame of its own before checking.
    ASSERT_EQ(rig.game.Load(file.string()), "");
    EXPECT_EQ(rig.rec.calls.back(), "skipped Rewarded");
    EXPECT_FALSE(rig.ads->showing());
}

// One row of the table: how the settings are altered, which of the two preparing steps are run,
// and the full record expected after a show.
struct FailCase {
    const char* name;
    std::function<void(ServiceSettings::Advertising&)> settings;
    bool init, load;
    std::vector<std::string> calls;
};

TEST(HouseAdvert, FailuresAreReportedThroughTheCallbacks) {
    // Each failure carries on to the later steps: without a game identifier the start-up, the load
    // and the show all fail. A bad prefab is noticed only at the show, so those rows still expect
    // "loaded R".
    const FailCase cases[] = {
        {"not initialised",
         [](auto&) {},
         false,
         true,
         {"load failed R: advertising is not initialised", "show failed R (NotInitialized)"}},
        {"not loaded", [](auto&) {}, true, false, {"init", "show failed R (NotReady)"}},
        {"no game id",
         [](auto& s) { s.gameId.clear(); },
         true,
         true,
         {"init failed: no game identifier in the settings", "load failed R: advertising is not initialised",
          "show failed R (NotInitialized)"}},
        {"loading fails",
         [](auto& s) { s.failLoading = true; },
         true,
         true,
         {"init", "load failed R: loading fails (the failLoading setting is on)", "show failed R (NotReady)"}},
        {"prefab missing",
         [](auto& s) { s.prefab = "prefabs/Nope"; },
         true,
         true,
         {"init", "loaded R", "show failed R (ShowFailed)"}},
        {"prefab escaping",
         [](auto& s) { s.prefab = "../../x"; },
         true,
         true,
         {"init", "loaded R", "show failed R (ShowFailed)"}},
        {"prefab without the overlay",
         [](auto& s) { s.prefab = "prefabs/Empty"; },
         true,
         true,
         {"init", "loaded R", "show failed R (ShowFailed)"}},
    };
    for (const FailCase& c : cases) {
        // The settings are altered before the rig is built because the service receives them in
        // its constructor. A new rig for each row keeps one failure from affecting the next.
        auto s = AdRig::Settings();
        c.settings(s);
        AdRig rig(s);
        if (c.init) rig.Init();
        if (c.load) rig.LoadAd("R");
        rig.game.Frame();
        rig.ShowAd("R");
        rig.game.Frames(2);
        EXPECT_EQ(rig.rec.calls, c.calls) << c.name;
        EXPECT_FALSE(rig.ads->showing()) << c.name;
        EXPECT_FALSE(rig.game.Find("Nothing")) << c.name;  // a refused prefab leaves nothing behind
    }
}

TEST(HouseAdvert, ShippedSettingsAndPrefab) {
    EngineHarness game = NewGame();
    const ServiceSettings s = ServiceSettings::Load();
    EXPECT_FALSE(s.advertising.gameId.empty());
    EXPECT_EQ(s.advertising.seconds, 5);
    EXPECT_TRUE(s.analytics.collectorUrl.empty());
    // The shipped prefab shows once the UI classes it uses exist; until then it is refused
    // through the failure callback, naming the file and what is missing, and nothing crashes.
    auto real = AdRig::Settings();
    // Only the prefab comes from the shipped settings. The identifier and the 5 seconds remain the
    // test's own, so the countdown values below are known.
    real.prefab = s.advertising.prefab;
    AdRig rig(real, std::string());
    rig.Init();
    rig.LoadAd("Rewarded");
    rig.game.Frame();
    // Cleared so that the warnings counted below come from the show.
    Log::Clear();
    rig.ShowAd("Rewarded");
    rig.game.Frame();
    // Decided at run time from the registry, so the same test holds whether or not the UI classes
    // are registered.
    const bool haveUi = ClassRegistry::Instance().Find("Canvas") && ClassRegistry::Instance().Find("TextLabel");
    if (haveUi) {
        ASSERT_EQ(rig.rec.calls.back(), "started Rewarded");
        SceneObject* count = rig.game.Find("Countdown");
        ASSERT_TRUE(count);
        // The class is found by name and its field read through Dump, because this test does not
        // include the UI layer's types.
        Component* label = count->GetComponent(std::string_view("TextLabel"));
        ASSERT_TRUE(label);
        EXPECT_EQ(label->classInfo()->Dump(label)["text"], "5");
        // 2.1 of 5 seconds leaves 2.9, shown as "3" because the countdown rounds up.
        rig.game.Advance(2.1);
        EXPECT_EQ(label->classInfo()->Dump(label)["text"], "3");
        // Goes through a tap on the prefab's own control, unlike the earlier test, which calls
        // Close directly.
        rig.game.TapObject("Close");
        rig.game.Frames(3);
        EXPECT_EQ(rig.rec.calls.back(), "skipped Rewarded");
        EXPECT_FALSE(rig.game.Find("HouseAdvert"));
    } else {
        EXPECT_EQ(rig.rec.calls.back(), "show failed Rewarded (ShowFailed)");
        EXPECT_GE(Logged("HouseAdvert.json", LogLevel::Warning), 1);
        EXPECT_GE(Logged("unknown component class", LogLevel::Warning), 1);
    }
}

}  // namespace

namespace {

TEST(HouseAdvert, IdentifierFromTheCallerAndOneAdvertAtATime) {
    auto s = AdRig::Settings();
    s.gameId.clear();  // the scene's fields give it instead
    AdRig rig(s);
    // The caller's identifier makes up for the empty one in the settings, and the false given here
    // turns off the test mode that the first test finds on.
    rig.ads->Initialize("scene-game-id", false, [&](bool ok, const AdError& e) {
        rig.rec.calls.push_back(ok ? "init" : "init failed: " + e.message);
    });
    EXPECT_TRUE(rig.ads->supported());
    rig.LoadAd("Rewarded_Android");
    rig.game.Frame();
    EXPECT_EQ(rig.ads->gameId(), "scene-game-id");
    EXPECT_FALSE(rig.ads->testMode());
    rig.ShowAd("Rewarded_Android");
    rig.game.Frame();
    rig.ShowAd("Rewarded_Android");  // while the first is up
    // The refusal is not reported inside the call that asked, so the last entry is still the start
    // of the first advert.
    EXPECT_EQ(rig.rec.calls.back(), "started Rewarded_Android");
    rig.game.Frame();
    EXPECT_EQ(rig.rec.calls.back(), "show failed Rewarded_Android (AlreadyShowing)");
    EXPECT_TRUE(rig.ads->showing());
    // The first advert still runs to its end, so the refused request did not disturb it.
    rig.game.Advance(5.1);
    EXPECT_EQ(rig.rec.calls.back(), "completed Rewarded_Android");
    // Initialising again while running reports success in a later frame.
    rig.Init();
    // This form of the call has only the empty identifier from the settings to go by, yet it
    // succeeds because the service is already running.
    EXPECT_NE(rig.rec.calls.back(), "init");
    rig.game.Frame();
    EXPECT_EQ(rig.rec.calls.back(), "init");
}

}  // namespace
