// `smithy --play-sound NAME`: how a person hears the game's sounds, checked headless (silently).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

#include "app/CommandLine.h"
#include "engine/core/JsonFile.h"

namespace {
// What one run of the program left behind. The status is its exit code, or -1 if it did not end by
// exiting, for example after a signal.
struct Result {
    int status;
    std::string out, err;
};

// Runs the built program through the shell with both outputs sent to files, then reads them back.
// The process id in the folder name keeps test processes running at the same time apart.
Result Smithy(const std::string& args) {
    const auto dir = std::filesystem::temp_directory_path() / ("smithy-play-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);  // a folder left by an earlier run under the same process id
    std::filesystem::create_directories(dir);
    const auto out = dir / "out.txt", err = dir / "err.txt";
    const std::string cmd = std::string(SMITHY_BINARY_DIR) + "/app/smithy " + args + " > " + out.string() + " 2> " +
                            err.string() + " < /dev/null";
    // The value from system packs the exit code together with the way the process ended, so it has
    // to be unpacked before it can be compared. Input comes from /dev/null, so the program can't
    // wait for typing.
    const int raw = std::system(cmd.c_str());
    Result r{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, {}, {}};
    ReadTextFile(out, r.out);
    ReadTextFile(err, r.err);
    std::filesystem::remove_all(dir);
    return r;
}

TEST(PlaySoundCommand, PlaysANamedClipAndEndsWithIt) {
    // The texts are parts to be found in the output, not the whole of it. An empty one is found in
    // any text, so it leaves that stream unchecked.
    struct Case {
        const char* args;
        int status;
        const char* out;
        const char* err;
    };
    const Case cases[] = {
        {"--headless --play-sound Anvil", ExitCode::Ok, "info: playing clip:Anvil (2.2 s) through null\n", ""},
        {"--headless --play-sound music/forge --seconds 30", ExitCode::Ok,
         "info: playing clip:music/forge (87.3 s, looping for 30", ""},
        {"--headless --play-sound Gong", ExitCode::AssetError, "", "error: no clip named 'Gong'"},
        {"--headless --play-sound ../scenes/scenes", ExitCode::AssetError, "",
         "error: bad clip name '../scenes/scenes'"},
        {"--play-sound", ExitCode::Usage, "", "smithy: --play-sound needs a value"},
    };
    for (const Case& c : cases) {
        const Result r = Smithy(c.args);
        EXPECT_EQ(r.status, c.status) << c.args << "\n" << r.out << r.err;
        EXPECT_NE(r.out.find(c.out), std::string::npos) << c.args << "\n" << r.out;
        EXPECT_NE(r.err.find(c.err), std::string::npos) << c.args << "\n" << r.err;
    }
}

TEST(PlaySoundCommand, IsPartOfTheUsageText) {
    EXPECT_NE(UsageText().find("--play-sound NAME"), std::string::npos);
    // Tests the parser directly, without starting the program.
    auto parsed = ParseCommandLine({"--play-sound", "Coin"});
    ASSERT_EQ(parsed.error, "");
    EXPECT_EQ(parsed.options.playSound, "Coin");
}

}  // namespace
