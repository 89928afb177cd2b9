// The program in a window, with a sound device or without: the sound libraries' own lines
// (ALSA's "cannot find card", OpenAL's "Could not open playback device") never reach the
// player's terminal; at most the game's one warning does.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

TEST(QuietStart, OnlyTheGamesOwnLinesReachTheTerminal) {
    if (!SMITHY_WINDOW_BUILD) GTEST_SKIP() << "this build has no window (SMITHY_WINDOW is off)";
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("smithy-quiet-start-" + std::to_string(::getpid()));
    fs::remove_all(dir);  // a folder left by an earlier run under the same process id
    fs::create_directories(dir);
    const fs::path out = dir / "out.txt";
    // As a player starts it: the sound library's own log level and driver as the machine has them.
    // Mesa's and libdbus's leaks cannot be suppressed (a window opens a GL context).
    const std::string command =
        std::string(
            "env -u ALSOFT_LOGLEVEL -u ALSOFT_DRIVERS ASAN_OPTIONS=detect_leaks=0 SDL_VIDEODRIVER=offscreen '") +
        SMITHY_BINARY_DIR + "/app/smithy' --seconds 0.5 --data-dir '" + (dir / "data").string() + "' > '" +
        out.string() + "' 2>&1";
    const int status = std::system(command.c_str());
    std::stringstream s;
    s << std::ifstream(out).rdbuf();
    fs::remove_all(dir);
    ASSERT_EQ(status, 0) << s.str();
    std::istringstream lines(s.str());
    int warnings = 0;
    for (std::string line; std::getline(lines, line);) {
        const bool ours = line.rfind("info: ", 0) == 0 || line.rfind("warning: ", 0) == 0;
        EXPECT_TRUE(ours) << "a line not from the game: " << line;
        warnings += line.rfind("warning: ", 0) == 0;
    }
    EXPECT_LE(warnings, 1) << s.str();
}
