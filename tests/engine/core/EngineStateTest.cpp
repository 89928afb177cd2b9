// Each engine owns its input, clock, screen, content, data folder, services and sound choice:
// the static views (Input, Time, Screen, ...) read the current engine's.
#include <gtest/gtest.h>

#include <memory>

#include "CoreFixtures.h"
#include "engine/audio/AudioBackend.h"
#include "engine/core/ContentLibrary.h"
#include "engine/core/Time.h"
#include "engine/services/Services.h"

namespace {
// Two asset folders tell the engines' content apart, while the single data folder lets a test give
// both engines the same place for saved data.
class EngineState : public ::testing::Test {
protected:
    void SetUp() override {
        first.Scene("S", "[]");
        second.Scene("S", "[]");
    }
    TempAssets first, second, data;
};

TEST_F(EngineState, TwoEnginesMadeOneAfterTheOtherShareNothing) {
    {
        // Every setting changed in this block is moved away from what the second engine is
        // expected to start with, so that anything carried over would show.
        EngineHarness a = EngineHarness::Headless({.assets = first.str(), .dataDir = data.str(), .developer = true});
        ASSERT_EQ(a.Load("S"), "");
        a.KeyDown(Key::Space);
        a.TouchDown(1, {100, 100});
        a.Frames(3);
        ASSERT_TRUE(Input::GetKey(Key::Space));
        ASSERT_EQ(Input::touchCount(), 1);
        Time::SetTimeScale(0.25f);
        Time::SetTargetFrameRate(30);
        Screen::SetSize(800, 600);
        Application::Quit();
        Application::SetCanQuit(false);
        AudioBackend::SetPreferred(AudioBackend::Kind::Device);
        Services::Preferences().SetInt("coins", 7);  // never saved
        // These checks make sure the first engine really took the changes; otherwise the clean
        // start below would prove nothing.
        ASSERT_EQ(Time::frameCount(), 3);
        ASSERT_EQ(ContentLibrary::Instance().root(), first.root());
    }
    // The data folder is the same as before, so a preference written to disk would be found again.
    // The coins were set only in memory and must be gone.
    EngineHarness b = EngineHarness::Headless({.assets = second.str(), .dataDir = data.str(), .developer = false});
    ASSERT_EQ(b.Load("S"), "");
    EXPECT_FALSE(Input::GetKey(Key::Space));
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_EQ(Time::frameCount(), 0);
    EXPECT_EQ(Time::time(), 0.0);
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_EQ(Time::targetFrameRate(), 0);
    // The expected size is the starting one, not the 800 by 600 set on the first engine.
    EXPECT_EQ(Screen::width(), 1920);
    EXPECT_EQ(Screen::height(), 1080);
    EXPECT_FALSE(Application::quitRequested());
    EXPECT_TRUE(Application::canQuit());
    EXPECT_FALSE(Application::developerMode());
    EXPECT_EQ(AudioBackend::preferred(), AudioBackend::Kind::Null);
    EXPECT_FALSE(Services::Preferences().HasKey("coins"));
    EXPECT_EQ(ContentLibrary::Instance().root(), second.root());
    EXPECT_EQ(DataFolder::path(), data.str());
    // Two frames give a count of 2, not 5, so counting starts afresh with each engine.
    b.Frames(2);
    EXPECT_EQ(Time::frameCount(), 2);
}

TEST_F(EngineState, AnOlderEngineGoingAwayLeavesTheNewerOneAlone) {
    // Held by pointer so that it can be destroyed while the newer engine is still alive; as a
    // plain local declared first, it would be destroyed last.
    auto a = std::make_unique<EngineHarness>(EngineHarness::Headless({.assets = first.str()}));
    EngineHarness b = EngineHarness::Headless({.assets = second.str()});
    // The engine made last is the current one, so the static calls that follow change b and not a.
    ASSERT_EQ(Engine::TryCurrent(), &b.engine());
    Time::SetTimeScale(0.5f);
    Services::Preferences().SetInt("coins", 3);
    // Teardown of the older engine must not clear the current pointer or reset state that now
    // belongs to the newer one. The non-default values 0.5 and 3 would reveal either.
    a.reset();
    EXPECT_EQ(Engine::TryCurrent(), &b.engine());
    EXPECT_EQ(Time::timeScale(), 0.5f);
    EXPECT_EQ(Services::Preferences().GetInt("coins"), 3);
    EXPECT_EQ(ContentLibrary::Instance().root(), second.root());
}
}  // namespace
