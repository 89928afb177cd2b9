/*
 * Checks the command line at three depths: the two parsers called directly, the real program
 * started through Smithy with its exit status and text captured, and one run made in this process
 * through RunGame. The tests that start the program mostly write a small asset folder or script
 * into a temporary place, pass its path as an argument and read back the printed text or the JSON
 * dump. A good run ends with status 0, a bad option or script line with 64, and an asset error
 * with 2.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/wait.h>

#include "app/Game.h"
#include "tests/app/SmithyProgram.h"
#include "tests/engine/core/CoreFixtures.h"
#include "app/CommandLine.h"
#include "app/Runner.h"
#include "app/TextOut.h"
#include "engine/core/JsonFile.h"
#include "engine/platform/headless/HeadlessPlatform.h"

namespace {
using Result = SmithyResult;
// Runs the real program, as a player's script or a check would.
Result Smithy(const std::string& args) { return RunSmithy(args); }

TEST(CommandLineParse, OptionsAndTheirErrors) {
    auto ok =
        ParseCommandLine({"--headless", "--scene", "Shop Scene", "--seconds", "2.5", "--fps", "30", "--seed", "7",
                          "--input", "s.txt", "--dump-state", "d.json", "--dump-ui", "u.json", "--data-dir", "/tmp/x"});
    // Stops the test on a parse error, because the optional seconds and seed are dereferenced
    // below and would be empty.
    ASSERT_EQ(ok.error, "");
    EXPECT_TRUE(ok.options.headless);
    EXPECT_EQ(ok.options.scene, "Shop Scene");
    EXPECT_DOUBLE_EQ(*ok.options.seconds, 2.5);
    EXPECT_EQ(ok.options.fps, 30);
    EXPECT_EQ(*ok.options.seed, 7u);
    EXPECT_EQ(ok.options.dumpUi, "u.json");
    // Each row pairs arguments with a piece of text the error must contain. "nan" has its own row
    // because the usual number parsers accept it, although no run can last that long.
    const std::pair<std::vector<std::string>, const char*> bad[] = {
        {{"--fps", "0"}, "--fps"},
        {{"--fps", "abc"}, "--fps"},
        {{"--seconds", "-1"}, "--seconds"},
        {{"--seconds", "nan"}, "--seconds"},
        {{"--seed", "-3"}, "--seed"},
        {{"--scene"}, "--scene needs a value"},
        {{"--frobnicate"}, "unknown option '--frobnicate'"},
    };
    for (const auto& [args, why] : bad) {
        auto r = ParseCommandLine(args);
        EXPECT_NE(r.error.find(why), std::string::npos) << args[0] << " -> " << r.error;
    }
}

// The browser build's command line: what a page passes reads as the desktop reads it; every other
// option of the desktop's is refused by name, never taken for an unknown one.
TEST(CommandLineParse, APageCommandLineTakesSceneSeedAndDevOnly) {
    // The last seed is 2^64 - 1, the largest an unsigned 64-bit number holds. One more is in the
    // refused rows below, so an overflowing seed must be an error and not wrap round to 0.
    const std::vector<std::vector<std::string>> fine = {
        {}, {"--dev"}, {"--scene", "UiGallery"}, {"--seed", "42"}, {"--scene", "Shop Scene", "--seed", "0", "--dev"},
        {"--seed", "18446744073709551615"}};
    for (const auto& args : fine) {
        // The desktop parser supplies the expected values, so the two can't drift apart on these
        // three options.
        const ParseResult page = ParsePageCommandLine(args), desktop = ParseCommandLine(args);
        ASSERT_EQ(page.error, "") << ::testing::PrintToString(args);
        EXPECT_EQ(page.options.scene, desktop.options.scene);
        EXPECT_EQ(page.options.seed, desktop.options.seed);
        EXPECT_EQ(page.options.dev, desktop.options.dev);
    }
    // These errors are compared whole, not searched for a part. In the last row a good --dev comes
    // first, so the refusal must still name --bot, the option at fault.
    const std::pair<std::vector<std::string>, std::string> bad[] = {
        {{"--scene"}, "--scene needs a value"},
        {{"--seed", ""}, "--seed needs a value"},
        {{"--seed", "-3"}, "--seed needs a whole number of 0 or more"},
        {{"--seed", "18446744073709551616"}, "--seed needs a whole number of 0 or more"},
        {{"--frobnicate"}, "unknown option '--frobnicate'"},
        {{"--dev", "--bot", "3"}, "--bot: this build takes only --scene, --seed and --dev (the desktop program has the rest)"},
    };
    for (const auto& [args, why] : bad) {
        EXPECT_EQ(ParsePageCommandLine(args).error, why) << ::testing::PrintToString(args);
    }
    // Every option the desktop's usage text names and its parser knows.
    const std::string usage = UsageText();
    // Counts the options really checked, so that a usage text the scan can't read doesn't pass
    // with an empty loop.
    int named = 0;
    // Walks the usage text from one "--" to the next. In "--headless --scene NAME" the first match
    // is at 0, the name ends at the space at 10, and the search from 2 finds "--scene" at 11.
    for (size_t at = usage.find("--"); at != std::string::npos; at = usage.find("--", at + 2)) {
        // The end moves over letters, digits and dashes, so "--dump-ui" stays in one piece. The
        // cast to unsigned char matters because isalnum is undefined for negative values.
        size_t end = at + 2;
        while (end < usage.size() && (std::isalnum(static_cast<unsigned char>(usage[end])) || usage[end] == '-')) ++end;
        const std::string option = usage.substr(at, end - at);
        // Skips the three options a page may use and any dashed text that is no option. An option
        // that lacks its value gives a different error from an unknown one, so passing it alone is
        // enough to tell them apart.
        if (option == "--scene" || option == "--seed" || option == "--dev" ||
            ParseCommandLine({option}).error.starts_with("unknown option"))
            continue;
        ++named;
        // The "1" follows flags and valued options alike: the page parser must refuse the name
        // before it looks at what comes after.
        EXPECT_EQ(ParsePageCommandLine({option, "1"}).error,
                  option + ": this build takes only --scene, --seed and --dev (the desktop program has the rest)");
    }
    // An option mentioned twice in the usage text counts twice here.
    EXPECT_GT(named, 20);
    // The scan looks for two dashes and so misses -h, which is checked by itself.
    EXPECT_NE(ParsePageCommandLine({"-h"}).error.find("this build takes only"), std::string::npos);
}

TEST(CommandLineProgram, HelpVersionAndBadOptions) {
    auto help = Smithy("--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("--headless --scene NAME"), std::string::npos);
    auto version = Smithy("--version");
    EXPECT_EQ(version.status, 0);
    EXPECT_NE(version.out.find("smithy"), std::string::npos);
    // Asked-for help goes to standard output with status 0; a wrong option puts the usage text on
    // the error stream with status 64.
    auto bad = Smithy("--nope");
    EXPECT_EQ(bad.status, 64);
    EXPECT_NE(bad.err.find("usage:"), std::string::npos);
}

TEST(CommandLineProgram, ListScenesPrintsEachSceneWithItsNames) {
    auto r = Smithy("--list-scenes");
    ASSERT_EQ(r.status, 0) << r.err;
    // The newline in the expected text pins the end of the line, so one more name after these
    // would fail the test.
    EXPECT_NE(r.out.find("ShopScene TestScene Testscene\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("NewspaperScene Newspaper Scene\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("ForgingScene\n"), std::string::npos) << r.out;
}

TEST(CommandLineProgram, EveryListedSceneRunsHeadless) {
    auto list = Smithy("--list-scenes");
    std::istringstream lines(list.out);
    std::string line;
    int scenes = 0;
    while (std::getline(lines, line)) {
        // The first word of a line is the name to run: "NewspaperScene Newspaper Scene" gives
        // "NewspaperScene". A line without a space gives npos, and substr then takes it whole.
        const std::string name = line.substr(0, line.find(' '));
        auto r = Smithy("--headless --scene " + name + " --seconds 0.5");
        EXPECT_EQ(r.status, 0) << name << ": " << r.err;
        ++scenes;
    }
    // An empty list would run the loop zero times and pass, so a least number of scenes is asked
    // for.
    EXPECT_GE(scenes, 6);
}

TEST(CommandLineProgram, AssetErrorsExitWithStatusTwoNamingTheFile) {
    TempAssets a;
    a.Scene("Good", "[]");
    // The JSON stops before its object and array are closed. The scene list below names this file,
    // so the lookup of Broken succeeds and the failure comes from reading the scene itself.
    a.Write("scenes/Broken.json", R"({"format": 1, "objects": [{"id": 1, "name": "A")");
    a.Write("scenes/scenes.json",
            R"({"scenes": [{"file": "Good.json", "names": ["Good"]}, {"file": "Broken.json", "names": ["Broken"]}]})");
    auto truncated = Smithy("--headless --assets " + a.str() + " --scene Broken --seconds 0.1");
    EXPECT_EQ(truncated.status, 2);
    // rfind from position 0 can only match at the start, so this asks that the error text begins
    // with "error: ".
    EXPECT_EQ(truncated.err.rfind("error: ", 0), 0u) << truncated.err;
    EXPECT_NE(truncated.err.find("Broken.json"), std::string::npos) << truncated.err;
    auto unknown = Smithy("--headless --assets " + a.str() + " --scene Nowhere --seconds 0.1");
    EXPECT_EQ(unknown.status, 2);
    EXPECT_NE(unknown.err.find("Nowhere"), std::string::npos);
    // Breaks the scene list only now, since both runs above need it whole. The next run names no
    // scene and must still fail on the list.
    a.Write("scenes/scenes.json", "{");
    auto list = Smithy("--headless --assets " + a.str() + " --seconds 0.1");
    EXPECT_EQ(list.status, 2);
    EXPECT_NE(list.err.find("scenes.json"), std::string::npos);
}

TEST(CommandLineProgram, BadScriptLinesExitWithStatus64AndTheLineNumber) {
    TempAssets a;
    a.Scene("S", "[]");
    a.Write("s.txt", "0 press Space\n0.5 explode\n");
    auto r = Smithy("--headless --assets " + a.str() + " --scene S --input " + (a.root() / "s.txt").string());
    EXPECT_EQ(r.status, 64);
    EXPECT_NE(r.err.find("s.txt:2: unknown event 'explode'"), std::string::npos) << r.err;
}

TEST(CommandLineProgram, ATapOnNothingWarnsAndGoesOn) {
    TempAssets a;
    a.Scene("S", "[]");
    // Both events fall inside the half second of the run. The target is the rest of the line, so
    // "Nobody Here" keeps its space.
    a.Write("s.txt", "0.1 tap-object Ghost\n0.2 tap-text Nobody Here\n");
    auto r = Smithy("--headless --assets " + a.str() + " --scene S --seconds 0.5 --input " +
                    (a.root() / "s.txt").string() + " --dump-state " + (a.root() / "d.json").string());
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("warning: input line 1: tap-object found no object 'Ghost' on screen"), std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("warning: input line 2: tap-text found nothing on screen showing 'Nobody Here'"),
              std::string::npos);
    nlohmann::json d;
    ASSERT_EQ(ReadJsonFile(a.root() / "d.json", d), "");
    EXPECT_EQ(d["scene"], "S");
    // Half a second at the default 60 frames a second is 30 frames: neither warning cut the run
    // short.
    EXPECT_EQ(d["frames"], 30);
    EXPECT_EQ(d["timeScale"], 1.0);
}

// In-process, with a persistent test component and a script, through the same runner.
TEST(CommandLineRun, ScriptDrivesTheGameAndTheDumpShowsPersistentState) {
    // The scene below names Keeper and Probe by type, so both classes must be registered before it
    // loads.
    RegisterCoreTestClasses();
    // The pointer is static, so one left by an earlier test in this process would still be set.
    Keeper::instance = nullptr;
    TempAssets a;
    a.Scene(
        "S",
        R"([{"id": 1, "name": "Keep", "components": [{"type": "Keeper", "fields": {"value": 3}}, {"type": "Probe"}]}])");
    a.Write("s.txt", "0.2 press Space\n");
    const std::string dump = (a.root() / "d.json").string();
    auto parsed = ParseCommandLine({"--headless", "--assets", a.str(), "--scene", "S", "--seconds", "1", "--fps", "20",
                                    "--seed", "4", "--input", (a.root() / "s.txt").string(), "--dump-state", dump});
    ASSERT_EQ(parsed.error, "");
    HeadlessPlatform platform;
    StringTextOut out, err;
    EXPECT_EQ(RunGame(parsed.options, platform, out, err), 0) << err.str();
    nlohmann::json d;
    ASSERT_EQ(ReadJsonFile(dump, d), "");
    // One second at --fps 20. Probe sits on the same object as Keeper and must have counted the
    // same 20 frames, while Keeper's 3 comes unchanged from the scene file.
    EXPECT_EQ(d["frames"], 20);
    EXPECT_EQ(d["persistent"]["Keeper"]["value"], 3);
    EXPECT_EQ(d["persistent"]["Probe"]["frames"], 20);
}
}  // namespace

namespace {
TEST(CommandLineParse, ScreenTakesWidthByHeightInPixels) {
    auto ok = ParseCommandLine({"--headless", "--screen", "2520x1080"});
    ASSERT_EQ(ok.error, "");
    ASSERT_TRUE(ok.options.screen.has_value());
    EXPECT_EQ(*ok.options.screen, (ScreenPixels{2520, 1080}));
    EXPECT_FALSE(ParseCommandLine({"--headless"}).options.screen.has_value());
    // "10x10" and "9000x1080" have the right form but are refused for their size, so there is a
    // lower and an upper limit. The others break the form: a missing or third number, a sign,
    // spaces, an exponent or another separator.
    for (const char* bad : {"2520", "2520x", "x1080", "2520x1080x3", "-1440x1080", "1440 x 1080", "10x10", "9000x1080",
                            "1e3x1080", "2520*1080"}) {
        auto r = ParseCommandLine({"--screen", bad});
        EXPECT_NE(r.error.find("--screen needs WIDTHxHEIGHT"), std::string::npos) << bad << " -> " << r.error;
    }
    EXPECT_NE(Smithy("--help").out.find("--screen WxH"), std::string::npos);
}

// The headless screen takes the asked size: the layout is that wide and the world camera shows
// that much more of the scene; without it, 1920 x 1080 as before.
TEST(CommandLineProgram, ScreenSizesTheHeadlessLayout) {
    TempAssets tmp;
    // Runs the program once and returns its UI dump. The screen size is part of the file name, so
    // each run has its own dump. The checks inside are EXPECT because ASSERT can't be used in a
    // function that returns a value.
    const auto ui = [&](const std::string& screen) {
        const auto file = tmp.root() / ("ui" + screen + ".json");
        const auto r = Smithy("--headless --scene ForgingScene --seconds 0.5 --data-dir '" + tmp.str() + "' " +
                              (screen.empty() ? "" : "--screen " + screen) + " --dump-ui '" + file.string() + "'");
        EXPECT_EQ(r.status, 0) << r.err;
        nlohmann::json j;
        EXPECT_EQ(ReadJsonFile(file, j), "");
        return j;
    };
    // Right edge of the first element with that path, as left plus width. A path that isn't found
    // gives -1, which is far from every expected position and fails the comparison.
    const auto rightOf = [](const nlohmann::json& dump, const std::string& path) {
        for (const auto& e : dump)
            if (e["path"] == path) return e["rect"][0].get<double>() + e["rect"][2].get<double>();
        return -1.0;
    };
    // The pause button keeps to the right edge; the bar's ends stay where the world puts them.
    const std::pair<std::string, double> widths[] = {{"", 1920}, {"1440x1080", 1440}, {"2520x1080", 2520}, {"915x412", 1080.0 * 915 / 412}};
    // The layout stays 1080 high, so 915x412 becomes 1080 * 915 / 412, about 2398.5 wide, and the
    // pause button ends near 2368.5. The bar's right end stays 685.8 from the middle: 1645.8 at
    // width 1920 and 1945.8 at 2520.
    for (const auto& [screen, width] : widths) {
        const auto dump = ui(screen);
        EXPECT_NEAR(rightOf(dump, "Pause Menu/Pause Button"), width - 30, 1.0) << screen;
        EXPECT_NEAR(rightOf(dump, "Bar"), width / 2 + 6.35 * 108, 1.0) << screen;
    }
    EXPECT_EQ(Smithy("--headless --screen 12x1080").status, 64);
}
}  // namespace
