/*
 * Checks when coroutines started on a component resume, stop and are freed. Small routines record
 * what happened to them through pointers to the test's own variables: a counter, the frame they
 * resumed on, or a flag set when their frame is destroyed. The fixture loads a scene with one
 * object, and the tests step the game frame by frame, so the expected numbers are exact frame
 * counts.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CoreFixtures.h"
#include "engine/core/Time.h"

namespace {
// The destructor runs when the coroutine's frame is destroyed, even in the middle of a wait, so
// the flag tells freed from merely stopped.
struct Flag {
    bool* set;
    ~Flag() { *set = true; }
};

// Counts before it waits, so the count is one for the start plus one for each frame resumed.
Routine EveryFrame(int* n) {
    while (true) {
        ++*n;
        co_await NextFrame{};
    }
}

Routine AfterSeconds(float s, long long* resumedAt) {
    co_await Seconds{s};
    *resumedAt = Time::frameCount();
}

Routine AfterRealSeconds(float s, long long* resumedAt) {
    co_await RealSeconds{s};
    *resumedAt = Time::frameCount();
}

Routine WhenTrue(const bool* cond, long long* resumedAt) {
    co_await Until{[cond] { return *cond; }};
    *resumedAt = Time::frameCount();
}

Routine Forever(bool* freed) {
    Flag f{freed};
    while (true) co_await NextFrame{};
}

Routine WaitLong(bool* freed) {
    Flag f{freed};
    co_await Seconds{100};
}

// Waits on a condition that, once asked to, stops another routine (and never comes true).
struct StopOrder {
    Probe* probe;
    RoutineHandle other;
    bool ask;
};
Routine StopWhenAsked(StopOrder* order) {
    // One pointer captured: the condition stays within std::function's own room.
    co_await Until{[order] {
        if (order->ask) order->probe->StopRoutine(order->other);
        return false;
    }};
}

class Routines : public ::testing::Test {
protected:
    // The classes and the scene file have to be there before Load, and the probe can be looked up
    // only after it.
    void SetUp() override {
        RegisterCoreTestClasses();
        assets.Scene("S", R"([{"id": 1, "name": "A", "components": [{"type": "Probe"}]}])");
        game = std::make_unique<EngineHarness>(EngineHarness::Headless({.assets = assets.str()}));
        ASSERT_EQ(game->Load("S"), "");
        probe = game->Find("A")->GetComponent<Probe>();
    }
    // Declared before the game so that it is destroyed after it, and the files outlast the engine
    // that uses them.
    TempAssets assets;
    std::unique_ptr<EngineHarness> game;
    Probe* probe = nullptr;
};

TEST_F(Routines, RunAtOnceToTheFirstWaitThenOncePerFrame) {
    int n = 0;
    probe->StartRoutine(EveryFrame(&n));
    EXPECT_EQ(n, 1);
    game->Frames(3);
    EXPECT_EQ(n, 4);
}

TEST_F(Routines, ScaledSecondsResumeOnTheFrameTheTimeIsReached) {
    long long at = -1;
    probe->StartRoutine(AfterSeconds(0.5f, &at));  // 30 frames at 60 per second
    game->Frames(29);
    EXPECT_EQ(at, -1);
    game->Frame();
    EXPECT_EQ(at, 30);
}

TEST_F(Routines, TimeScaleZeroFreezesScaledWaitsButNotRealOnes) {
    long long scaled = -1, real = -1;
    probe->StartRoutine(AfterSeconds(0.1f, &scaled));
    probe->StartRoutine(AfterRealSeconds(0.1f, &real));
    // Set after both routines have started, so the scale has to count while they wait. The real
    // wait ends at frame 6 (0.1 s at 60 per second); the scaled one gains nothing in 60 frames and
    // needs 6 more, ending at 66.
    Time::SetTimeScale(0);
    game->Frames(60);
    EXPECT_EQ(scaled, -1);
    EXPECT_EQ(real, 6);
    Time::SetTimeScale(1);
    game->Frames(6);
    EXPECT_EQ(scaled, 66);
}

TEST_F(Routines, ConditionsAreCheckedInLaterFrames) {
    bool cond = true;  // already true: still waits for the next frame
    long long at = -1;
    probe->StartRoutine(WhenTrue(&cond, &at));
    EXPECT_EQ(at, -1);
    game->Frame();
    EXPECT_EQ(at, 1);
    cond = false;
    at = -1;
    probe->StartRoutine(WhenTrue(&cond, &at));
    game->Frames(5);
    EXPECT_EQ(at, -1);
    cond = true;
    game->Frame();
    // One frame for the first routine, five with the condition false and one more make 7.
    EXPECT_EQ(at, 7);
}

TEST_F(Routines, StoppingAHandleEndsOnlyThatRoutine) {
    int a = 0, b = 0;
    RoutineHandle ha = probe->StartRoutine(EveryFrame(&a));
    probe->StartRoutine(EveryFrame(&b));
    EXPECT_TRUE(probe->IsRoutineRunning(ha));
    probe->StopRoutine(ha);
    EXPECT_FALSE(probe->IsRoutineRunning(ha));
    game->Frames(2);
    // Both routines ran once on starting; only b gained the two frames after the stop.
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 3);
}

TEST_F(Routines, DestroyingTheComponentEndsAndFreesItsRoutines) {
    bool freed = false;
    probe->StartRoutine(Forever(&freed));
    game->Frame();
    EXPECT_FALSE(freed);
    game->engine().Destroy(*probe);
    // The flag is read only after another frame, so the test does not ask for the routine to be
    // freed inside Destroy itself.
    game->Frame();
    EXPECT_TRUE(freed);
    EXPECT_EQ(game->engine().routines().count(), 0u);
}

// Freed at the routines' step of the next frame (before the animators run) even when no routine
// resumes in it: stopped from outside, or stopped by another routine's condition in that step.
TEST_F(Routines, StoppedRoutinesAreFreedAtTheNextRoutineStepWhateverElseRuns) {
    bool freedA = false, freedB = false;
    std::vector<std::string> seen;  // the flags as the animators' step found them
    game->engine().ObserveSteps([&](FrameStep step, EngineSystem*) {
        if (step == FrameStep::Animators) seen.push_back(std::string(freedA ? "A" : "-") + (freedB ? "B" : "-"));
    });
    const RoutineHandle a = probe->StartRoutine(WaitLong(&freedA));
    game->Frame();
    probe->StopRoutine(a);
    game->Frame();
    EXPECT_EQ(game->engine().routines().count(), 0u);
    // The long wait is started first and its handle stored, so the second routine's condition has
    // something to stop. order must stay in place while that condition is checked, since it is
    // held by pointer.
    StopOrder order{probe, probe->StartRoutine(WaitLong(&freedB)), false};
    probe->StartRoutine(StopWhenAsked(&order));
    game->Frames(2);
    order.ask = true;
    game->Frame();
    // The one left is the routine whose condition did the stopping; that condition returns false
    // each time, so it goes on waiting.
    EXPECT_EQ(game->engine().routines().count(), 1u);
    // One entry per frame: both running, then A freed in the frame after its stop, two frames with
    // B still waiting, and B freed in the same frame in which the condition stopped it.
    EXPECT_EQ(seen, (std::vector<std::string>{"--", "A-", "A-", "A-", "AB"}));
}

TEST_F(Routines, DeactivatingTheObjectStopsItsRoutines) {
    int n = 0;
    probe->StartRoutine(EveryFrame(&n));
    game->Find("A")->SetActive(false);
    game->Frames(3);
    // The 1 comes from the start itself; none of the three frames resumed the routine.
    EXPECT_EQ(n, 1);
}
}  // namespace
