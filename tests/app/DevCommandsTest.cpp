/*
 * Sends developer commands to DevCommands::Run as lines of text and reads the answers from the
 * log, since Run returns nothing that is used here. Run is given no game, yet it acts on the one
 * the test has just made, so each test keeps that game in a local variable while its commands run.
 * Where a command has an effect outside the log, the test also looks there: in the data folder or
 * in the audio system.
 */
#include "app/DevCommands.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "app/Game.h"
#include "app/ScriptPlayer.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/JsonFile.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace {
Game Developer(bool on) {
    GameOptions o;
    o.seed = 1;
    o.developer = on;
    return Game::Headless(o);
}
}  // namespace

TEST(DevCommands, WritesAndReadsPlainFilesOfTheDataFolder) {
    Game game = Developer(true);
    // The first word after the command is the file name; the rest of the line, spaces included, is
    // the content.
    DevCommands::Run("data-write check.txt kept across reloads");
    EXPECT_TRUE(Log::Contains("dev: data check.txt written"));
    std::string text;
    ASSERT_EQ(ReadTextFile(game.dataDir() + "/check.txt", text), "");
    EXPECT_EQ(text, "kept across reloads");
    DevCommands::Run("data-read check.txt");
    EXPECT_TRUE(Log::Contains("dev: data check.txt = kept across reloads"));
    DevCommands::Run("data-read other.txt");
    EXPECT_TRUE(Log::Contains("dev: data other.txt missing"));
}

TEST(DevCommands, RefusesNamesOutsideTheDataFolderAndUnknownCommands) {
    Game game = Developer(true);
    struct Case {
        const char* line;
        const char* warning;
    };
    // A name is refused when it has a folder in it, is absolute, is ".." itself or is absent. The
    // last row has no argument, so the warning quotes an empty name.
    const Case cases[] = {
        {"data-write ../escape.txt x", "dev: data-write needs a plain file name, not \"../escape.txt\""},
        {"data-write sub/file.txt x", "dev: data-write needs a plain file name, not \"sub/file.txt\""},
        {"data-write .. x", "dev: data-write needs a plain file name, not \"..\""},
        {"data-read /etc/passwd", "dev: data-read needs a plain file name, not \"/etc/passwd\""},
        {"data-write", "dev: data-write needs a plain file name, not \"\""},
    };
    for (const auto& c : cases) {
        // Without this, a warning left by an earlier row could satisfy the check for this one.
        Log::Clear();
        DevCommands::Run(c.line);
        EXPECT_TRUE(Log::Contains(c.warning, LogLevel::Warning)) << c.line;
    }
    // The warning alone doesn't prove that nothing was written, so this looks where
    // "../escape.txt" would have landed, one level above the data folder.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(game.dataDir()).parent_path() / "escape.txt"));
    Log::Clear();
    DevCommands::Run("format-disk now");
    EXPECT_TRUE(Log::Contains("dev: unknown command \"format-disk now\"", LogLevel::Warning));
}

TEST(DevCommands, DoNothingOutsideDeveloperRuns) {
    Game game = Developer(false);
    DevCommands::Run("data-write check.txt x");
    std::string text;
    // ReadTextFile gives an empty string on success, so an error here means the file was never
    // made.
    EXPECT_NE(ReadTextFile(game.dataDir() + "/check.txt", text), "");
    // Not even a refusal may be logged. Anything left in the log from starting the game would fail
    // this as well.
    EXPECT_TRUE(Log::Entries().empty());
}

TEST(DevCommands, TellWhereObjectsAreAndWhatTextShows) {
    Game game = Developer(true);
    ASSERT_EQ(game.Load("UiGallery"), "");
    game.Frame();
    DevCommands::Run("where Press Button");
    // The same place a scripted tap-object aims at.
    const auto at = LocateObject(game.engine(), "Press Button");
    ASSERT_TRUE(at);
    // The command prints whole numbers, so the located point is rounded the same way before the
    // texts are compared.
    EXPECT_TRUE(Log::Contains("dev: Press Button at " + std::to_string(std::lround(at->x)) + " " +
                              std::to_string(std::lround(at->y))))
        << Log::Entries().back().text;
    DevCommands::Run("where No Such Object");
    EXPECT_TRUE(Log::Contains("dev: No Such Object is not on screen"));
    DevCommands::Run("showing Nothing pressed yet");
    EXPECT_TRUE(Log::Contains("dev: showing Nothing pressed yet"));
    game.TapObject("Press Button");
    // The tap needs frames to pass before the button's text changes. The question asked before it
    // then gets the opposite answer below.
    game.Frames(3);
    DevCommands::Run("showing The button was pressed");
    EXPECT_TRUE(Log::Contains("dev: showing The button was pressed"));
    DevCommands::Run("showing Nothing pressed yet");
    EXPECT_TRUE(Log::Contains("dev: not showing Nothing pressed yet"));
}

TEST(DevCommands, ReachTheTimeScaleAndTheHaptics) {
    Game game = Developer(true);
    DevCommands::Run("time-scale");
    EXPECT_TRUE(Log::Contains("dev: time scale 1"));
    Time::SetTimeScale(0);
    DevCommands::Run("time-scale");
    EXPECT_TRUE(Log::Contains("dev: time scale 0"));
    // The scale is static state, so a 0 left here could freeze whatever runs next in this process.
    Time::SetTimeScale(1);
    DevCommands::Run("vibrate 40");
    EXPECT_TRUE(Log::Contains("Haptics: vibrate 40 ms"));
}

TEST(DevCommands, PlayAClipByName) {
    Game game = Developer(true);
    ASSERT_EQ(game.Load("MainMenu"), "");
    DevCommands::Run("sound Anvil");
    EXPECT_TRUE(Log::Contains("dev: playing Anvil through null"));
    // The log line only says that the clip was asked for; the audio system's own count shows that
    // it was played, and once.
    EXPECT_EQ(game.engine().System<AudioSystem>().CountPlayed("Anvil"), 1);
    DevCommands::Run("sound NoSuchClip");
    // Calling back() on an empty log is undefined, so the test stops here if nothing was logged.
    ASSERT_FALSE(Log::Entries().empty());
    EXPECT_EQ(Log::Entries().back().level, LogLevel::Warning);
    EXPECT_NE(Log::Entries().back().text.find("NoSuchClip"), std::string::npos) << Log::Entries().back().text;
}
