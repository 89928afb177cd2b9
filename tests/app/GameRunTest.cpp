/*
 * Drives GameRun by hand in the order it needs: Start, then Step until it returns false, then
 * Finish for the exit status. When Start returns false no frame follows, but Finish still gives
 * the status. The tests check frame counts, printed text, the data folder in use and the calls
 * made to the platform, and compare the state dumped by this loop with the one RunGame leaves.
 */
#include "app/GameRun.h"

#include <gtest/gtest.h>

#include <sstream>

#include "app/Runner.h"
#include "app/TextOut.h"
#include "app/TempFolder.h"
#include "engine/core/Engine.h"
#include "engine/core/JsonFile.h"
#include "engine/core/Time.h"
#include "engine/platform/headless/HeadlessPlatform.h"

namespace {
// Builds the options through the real parser, so the defaults are those of the program. A parse
// error fails the test but still returns, as ASSERT can't be used in a function with a result.
RunOptions Headless(std::vector<std::string> args) {
    args.insert(args.begin(), "--headless");
    ParseResult parsed = ParseCommandLine(args);
    EXPECT_EQ(parsed.error, "");
    return parsed.options;
}
}  // namespace

// The browser drives the same run frame by frame that RunGame loops over.
TEST(GameRun, StepsUntilTheAskedTimeThenFinishes) {
    struct Case {
        std::vector<std::string> args;
        long long frames;
    };
    // Frames are seconds times the rate, which is 60 unless given: 0.5 * 60 = 30, 1 * 30 = 30 and
    // 10 * 60 = 600.
    const Case cases[] = {
        {{"--scene", "MainMenu", "--seconds", "0.5"}, 30},
        {{"--scene", "ShopScene", "--seconds", "1", "--fps", "30"}, 30},
        {{"--scene", "MainMenu"}, 600},  // headless runs stop after 10 s unless told
    };
    for (const auto& c : cases) {
        HeadlessPlatform platform;
        StringTextOut out, err;
        GameRun run(Headless(c.args), platform, out, err);
        ASSERT_TRUE(run.Start()) << err.str();
        // Counts only the steps that returned true, so a run of 30 frames gives 29.
        long long steps = 0;
        while (run.Step()) ++steps;
        EXPECT_EQ(run.frame(), c.frames);
        EXPECT_EQ(steps + 1, c.frames);  // the last frame runs and says it was the last
        // Stepping a finished run is allowed and still says false.
        EXPECT_FALSE(run.Step());
        EXPECT_EQ(run.Finish(), ExitCode::Ok);
        EXPECT_EQ(err.str(), "");
    }
}

TEST(GameRun, EndsBeforeTheFirstFrameWithTheReason) {
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string inOut, inErr;
    };
    // The first two rows are done once their text is printed, so a false Start with status Ok is
    // no failure. An input script that can't be read counts as wrong usage, a missing asset folder
    // or scene as an asset error.
    const Case cases[] = {
        {{"--help"}, ExitCode::Ok, "usage:", ""},
        {{"--list-scenes"}, ExitCode::Ok, "ShopScene TestScene Testscene", ""},
        {{"--headless", "--scene", "NoSuchScene"}, ExitCode::AssetError, "", "NoSuchScene"},
        {{"--headless", "--assets", "/nonexistent/assets"}, ExitCode::AssetError, "", "/nonexistent/assets"},
        {{"--headless", "--input", "/nonexistent/input.txt"}, ExitCode::Usage, "", "/nonexistent/input.txt"},
    };
    for (const auto& c : cases) {
        ParseResult parsed = ParseCommandLine(c.args);
        ASSERT_EQ(parsed.error, "");
        HeadlessPlatform platform;
        StringTextOut out, err;
        GameRun run(parsed.options, platform, out, err);
        EXPECT_FALSE(run.Start()) << c.args.back();
        // A caller that steps anyway gets false, and the status Finish reports is still that of
        // the failed start.
        EXPECT_FALSE(run.Step());
        EXPECT_EQ(run.Finish(), c.status) << c.args.back();
        EXPECT_NE(out.str().find(c.inOut), std::string::npos) << out.str();
        EXPECT_NE(err.str().find(c.inErr), std::string::npos) << err.str();
    }
}

TEST(GameRun, RunGameGivesTheSameStateAsSteppingByHand) {
    // Each call has its own platform and folder but the same seed and length, so the way of
    // looping is the only intended difference.
    const auto dump = [](bool byHand) {
        HeadlessPlatform platform;
        StringTextOut out, err;
        const std::string folder = MakeTemporaryFolder();
        // Needs a name to live until the lambda returns; the dump is read into text before the
        // folder goes.
        const TempFolder removedAtEnd(folder);
        const std::string file = folder + "/state.json";
        RunOptions o = Headless({"--scene", "ShopScene", "--seconds", "0.25", "--seed", "5", "--dump-state", file});
        int status = 0;
        if (byHand) {
            GameRun run(o, platform, out, err);
            if (run.Start())
                while (run.Step()) {
                }
            status = run.Finish();
        } else {
            status = RunGame(o, platform, out, err);
        }
        EXPECT_EQ(status, ExitCode::Ok) << err.str();
        std::string text;
        EXPECT_EQ(ReadTextFile(file, text), "");
        return text;
    };
    const std::string looped = dump(false), stepped = dump(true);
    // Two empty dumps would be equal too, so this rules them out first.
    EXPECT_FALSE(looped.empty());
    EXPECT_EQ(looped, stepped);
}

// A headless run's own data folder goes when the run ends, so its writes are not flushed to the
// disk; a folder given with --data-dir is the player's and keeps every write safe.
TEST(GameRun, OnlyARunsOwnDataFolderCountsAsScratch) {
    const std::string given = MakeTemporaryFolder();
    // Declared outside the loop so that the given folder outlives the run that uses it.
    const TempFolder removedAtEnd(given);
    const struct {
        std::vector<std::string> args;
        bool scratch;
    } cases[] = {{{"--scene", "ShopScene", "--seconds", "0.1"}, true},
                 {{"--scene", "ShopScene", "--seconds", "0.1", "--data-dir", given}, false}};
    for (const auto& c : cases) {
        HeadlessPlatform platform;
        StringTextOut out, err;
        GameRun run(Headless(c.args), platform, out, err);
        ASSERT_TRUE(run.Start()) << err.str();
        // DataFolder is static and describes the run in progress, so it is asked between Start and
        // Finish.
        EXPECT_EQ(DataFolder::scratch(), c.scratch) << c.args.back();
        EXPECT_EQ(DataFolder::Holds(DataFolder::path() + "/preferences.json"), true);
        // Saving still works either way.
        EXPECT_EQ(WriteFileAtomically(DataFolder::path() + "/probe.json", "{}"), "");
        std::string text;
        EXPECT_EQ(ReadTextFile(DataFolder::path() + "/probe.json", text), "");
        EXPECT_EQ(text, "{}");
        while (run.Step()) {
        }
        EXPECT_EQ(run.Finish(), ExitCode::Ok);
    }
}

namespace {
// A platform that draws, and says what was asked of it in what order.
class OrderedPlatform : public HeadlessPlatform {
public:
    // The error is what FinishOpening will return; an empty one lets the run go on.
    explicit OrderedPlatform(std::string finishError) : finishError_(std::move(finishError)) {}
    bool draws() const override { return true; }
    std::string FinishOpening() override {
        // The frame number ties each call to its frame, so one list shows both the order and the
        // frame.
        calls.push_back("finish opening after update " + std::to_string(Time::frameCount()));
        return finishError_;
    }
    void Present() override { calls.push_back("present " + std::to_string(Time::frameCount())); }
    std::vector<std::string> calls;

private:
    std::string finishError_;
};
}  // namespace

TEST(GameRun, ThePlatformFinishesOpeningOnceAfterTheFirstUpdateAndBeforeTheFirstDrawing) {
    OrderedPlatform platform("");
    StringTextOut out, err;
    // 0.05 seconds at 60 frames a second is 3 frames, hence the three presents expected below.
    GameRun run(Headless({"--scene", "MainMenu", "--seconds", "0.05"}), platform, out, err);
    ASSERT_TRUE(run.Start()) << err.str();
    EXPECT_TRUE(platform.calls.empty()) << "the first scene loads without waiting for the platform";
    while (run.Step()) {
    }
    EXPECT_EQ(run.Finish(), ExitCode::Ok);
    EXPECT_EQ(platform.calls,
              (std::vector<std::string>{"finish opening after update 1", "present 1", "present 2", "present 3"}));
}

TEST(GameRun, APlatformThatCannotFinishOpeningEndsTheRunBeforeAnythingIsDrawn) {
    OrderedPlatform platform("cannot start the renderer on WebGL: vertex shader: no");
    StringTextOut out, err;
    GameRun run(Headless({"--scene", "MainMenu", "--seconds", "1"}), platform, out, err);
    ASSERT_TRUE(run.Start()) << err.str();
    // The first step updates frame 1, gets the error and ends the run. The second must not ask the
    // platform again: the calls and the error text below each hold a single entry.
    EXPECT_FALSE(run.Step());
    EXPECT_FALSE(run.Step());
    EXPECT_EQ(run.Finish(), ExitCode::AssetError);
    EXPECT_EQ(err.str(), "error: cannot start the renderer on WebGL: vertex shader: no\n");
    EXPECT_EQ(platform.calls, (std::vector<std::string>{"finish opening after update 1"}));
}
