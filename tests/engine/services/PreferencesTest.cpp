// Preferences: types, saving, damaged files, and a crash in the middle of a save.
#include <gtest/gtest.h>

#include <chrono>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>

#include "ServicesTestSupport.h"
#include "engine/core/Time.h"
#include "engine/services/LocalPreferences.h"
#include "engine/services/Services.h"

namespace {

TEST(Preferences, KeepTypesAndSurviveARestart) {
    EngineHarness game = NewGame();
    auto& p = Services::Preferences();
    EXPECT_FALSE(p.HasKey("volume"));
    EXPECT_EQ(p.GetInt("level", 7), 7);
    p.SetInt("level", 3);
    p.SetFloat("volume", 0.25f);
    p.SetString("name", "Brunhild \"the\" Smith");
    p.SetInt("big", -2147483647 - 1);
    EXPECT_EQ(p.Save(), "");
    Services::Reset();  // a new run of the program
    auto& q = Services::Preferences();
    struct Case {
        const char* key;
        int asInt;
        float asFloat;
        const char* asText;
    };
    const Case cases[] = {
        {"level", 3, -1, "-"},
        {"volume", -1, 0.25f, "-"},
        {"name", -1, -1, "Brunhild \"the\" Smith"},
        {"big", -2147483647 - 1, -1, "-"},
        {"missing", -1, -1, "-"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(q.GetInt(c.key, -1), c.asInt) << c.key;
        EXPECT_EQ(q.GetFloat(c.key, -1), c.asFloat) << c.key;
        EXPECT_EQ(q.GetString(c.key, "-"), c.asText) << c.key;
        EXPECT_EQ(q.HasKey(c.key), std::string(c.key) != "missing") << c.key;
    }
    q.DeleteKey("level");
    EXPECT_FALSE(q.HasKey("level"));
    q.SetFloat("bad", std::nanf(""));
    EXPECT_FALSE(q.HasKey("bad"));
    q.DeleteAll();
    EXPECT_FALSE(q.HasKey("name"));
}

TEST(Preferences, DamagedFileIsKeptAsideAndTheStoreStartsEmpty) {
    const char* damaged[] = {"{\"level\": 3", "[1, 2]", "\x01\x02garbage", "", "{\"a\": 1} trailing"};
    for (const char* text : damaged) {
        EngineHarness game = NewGame();
        const auto file = std::filesystem::path(game.dataDir()) / "preferences.json";
        WriteText(file, text);
        Log::Clear();
        EXPECT_FALSE(Services::Preferences().HasKey("level")) << text;
        EXPECT_EQ(Logged("preferences.json", LogLevel::Warning), 1) << text;
        EXPECT_EQ(Logged("preferences.json.bad", LogLevel::Warning), 1) << text;
        EXPECT_FALSE(std::filesystem::exists(file));
        EXPECT_EQ(ReadText(file.string() + ".bad"), text);
        Services::Preferences().SetInt("level", 1);
        EXPECT_EQ(Services::Preferences().Save(), "");
        EXPECT_NE(ReadText(file).find("\"level\": 1"), std::string::npos);
    }
}

TEST(Preferences, EntriesOfOtherTypesAreLeftOutWithAWarning) {
    EngineHarness game = NewGame();
    WriteText(std::filesystem::path(game.dataDir()) / "preferences.json",
              R"({"ok": 1, "list": [1], "huge": 1e300, "flag": true, "text": "t", "wide": 9999999999})");
    Log::Clear();
    auto& p = Services::Preferences();
    EXPECT_EQ(p.GetInt("ok"), 1);
    EXPECT_EQ(p.GetString("text"), "t");
    for (const char* k : {"list", "huge", "flag", "wide"}) EXPECT_FALSE(p.HasKey(k)) << k;
    EXPECT_EQ(Logged("4 entries", LogLevel::Warning), 1);
}

// Numbers past the whole-number range are left out, not wrapped round to small ones.
TEST(Preferences, WholeNumbersPastTheRangeAreLeftOutNotWrapped) {
    std::map<std::string, LocalPreferences::Value> values;
    ASSERT_EQ(
        LocalPreferences::Parse(
            R"({"largest": 18446744073709551615, "past": 9223372036854775808, "low": -2147483649, "top": 2147483647})",
            "preferences.json", values),
        "");
    for (const char* k : {"largest", "past", "low"}) EXPECT_EQ(values.count(k), 0u) << k;
    ASSERT_EQ(values.count("top"), 1u);
    EXPECT_EQ(std::get<int>(values.at("top")), 2147483647);
}

// A save killed at any moment leaves the old file or the new one, never a broken one.
TEST(Preferences, SurviveACrashInTheMiddleOfASave) {
    EngineHarness game = NewGame();
    const auto file = std::filesystem::path(game.dataDir()) / "preferences.json";
    std::mt19937 rng(5);
    int rounds = 0, leftovers = 0, checked = 0;
    const auto tmp = std::filesystem::path(file.string() + ".tmp");
    constexpr size_t kBlob = 50000;
    {
        LocalPreferences first;  // the old file every save replaces
        first.SetInt("n", 0);
        first.SetString("blob", std::string(kBlob, '0'));
        ASSERT_EQ(first.Save(), "");
    }
    int newest = 0;
    for (int round = 0; round < 40; ++round) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Saves forever: a big text whose every character is the save number's last digit.
            LocalPreferences p;
            for (int i = newest + 1;; ++i) {
                p.SetInt("n", i);
                p.SetString("blob", std::string(kBlob, static_cast<char>('0' + i % 10)));
                p.Save();
            }
        }
        // Waits on the child's progress, not on the clock, so a slow disk or a loaded machine
        // changes how long a round takes but not what it tests.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        std::error_code ec;
        if (round % 2 == 0) {
            // Aimed: kill as soon as a save's temporary file appears, between write and rename.
            while (!std::filesystem::exists(tmp, ec) && std::chrono::steady_clock::now() < deadline) {
            }
        } else {
            // Unaimed: at a random moment after at least one save has replaced the file.
            const auto before = std::filesystem::last_write_time(file, ec);
            while (std::filesystem::last_write_time(file, ec) == before && std::chrono::steady_clock::now() < deadline)
                ::usleep(200);
            ::usleep(std::uniform_int_distribution<int>(0, 20000)(rng));
        }
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ++rounds;
        if (std::filesystem::exists(file.string() + ".tmp")) ++leftovers;
        ASSERT_TRUE(std::filesystem::exists(file)) << "round " << round;
        std::map<std::string, LocalPreferences::Value> values;
        ASSERT_EQ(LocalPreferences::Parse(ReadText(file), file.string(), values), "") << "round " << round;
        const int n = std::get<int>(values.at("n"));
        ASSERT_GE(n, newest) << "round " << round;
        if (n > newest) ++checked;  // a newer save got through
        newest = n;
        const std::string& blob = std::get<std::string>(values.at("blob"));
        ASSERT_EQ(blob, std::string(kBlob, static_cast<char>('0' + n % 10))) << "round " << round;
    }
    EXPECT_EQ(rounds, 40);
    EXPECT_GE(leftovers, 1);  // some kills really did land between writing and renaming
    EXPECT_GE(checked, 1);    // and others completed, replacing the old file
    // A leftover temporary file from a killed save never stops the next run from reading.
    Services::Reset();
    Log::Clear();
    Services::Preferences().HasKey("n");
    EXPECT_EQ(Logged("preferences", LogLevel::Warning), 0);
    std::printf("crash rounds: %d, killed mid-write: %d, rounds that saved something newer: %d\n", rounds, leftovers,
                checked);
}

TEST(Preferences, WithoutADataFolderSavingIsRefusedNotCrashed) {
    EngineHarness game = NewGame();
    DataFolder::SetPath("");
    Services::Reset();
    Services::Preferences().SetInt("x", 1);
    EXPECT_EQ(Services::Preferences().GetInt("x"), 1);
    EXPECT_NE(Services::Preferences().Save(), "");
    DataFolder::SetPath(game.dataDir());
}

}  // namespace
