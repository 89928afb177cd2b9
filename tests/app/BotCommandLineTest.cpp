// The bot's options on the command line and a short game played by it through the real program.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <regex>
#include <sys/wait.h>

#include "app/CommandLine.h"
#include "engine/core/JsonFile.h"
#include "tests/engine/core/CoreFixtures.h"

namespace {
struct Result {
    int status;
    std::string out, err;
};

Result Smithy(const std::string& args) {
    TempAssets tmp;
    const auto out = tmp.root() / "out.txt", err = tmp.root() / "err.txt";
    const std::string cmd = std::string(SMITHY_BINARY_DIR) + "/app/smithy " + args + " > " + out.string() + " 2> " +
                            err.string() + " < /dev/null";
    const int raw = std::system(cmd.c_str());
    Result r{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, {}, {}};
    ReadTextFile(out, r.out);
    ReadTextFile(err, r.err);
    return r;
}

TEST(BotCommandLine, OptionsAndTheirErrors) {
    auto ok = ParseCommandLine({"--headless", "--bot", "12", "--days", "3", "--bot-style", "fair"});
    ASSERT_EQ(ok.error, "");
    EXPECT_EQ(*ok.options.botSeed, 12u);
    EXPECT_EQ(*ok.options.botDays, 3);
    EXPECT_EQ(ok.options.botStyle, "fair");
    EXPECT_TRUE(ok.options.virtualTime());
    const std::pair<std::vector<std::string>, const char*> bad[] = {
        {{"--headless", "--bot", "x"}, "--bot needs a seed"},
        {{"--headless", "--bot", "-1"}, "--bot needs a seed"},
        {{"--headless", "--bot"}, "--bot needs a value"},
        {{"--headless", "--bot", "1", "--days", "0"}, "--days needs a whole number"},
        {{"--headless", "--bot", "1", "--days", "2.5"}, "--days needs a whole number"},
        {{"--headless", "--bot", "1", "--bot-style", "sloppy"}, "--bot-style needs careless, fair or good"},
        {{"--bot", "1"}, "--bot needs --headless"},
        {{"--headless", "--bot", "1", "--input", "s.txt"}, "no --input"},
        {{"--headless", "--days", "3"}, "--days goes with --bot"},
        {{"--headless", "--bot-style", "good"}, "--bot-style goes with --bot"},
    };
    for (const auto& [args, why] : bad) {
        auto r = ParseCommandLine(args);
        EXPECT_NE(r.error.find(why), std::string::npos) << args.back() << " -> " << r.error;
    }
}

TEST(BotCommandLine, BadValuesExitWith64AndHelpNamesTheBot) {
    EXPECT_EQ(Smithy("--headless --bot 1 --days none").status, 64);
    EXPECT_EQ(Smithy("--headless --bot 1 --bot-style wild").status, 64);
    EXPECT_EQ(Smithy("--bot 1 --days 2").status, 64);
    const Result help = Smithy("--help");
    EXPECT_NE(help.out.find("--bot SEED --days N"), std::string::npos);
    EXPECT_NE(help.out.find("--bot-style careless|fair|good"), std::string::npos);
}

// Two whole days from the main menu, in each style: a line a day in the promised form, a summary,
// and no broken rule.
TEST(BotRunTest, PlaysWholeDaysInEachStyleWithoutBreakingARule) {
    const std::regex line(R"(day \d+: money \d+, reputation \d+, made \d+, sold \d+, raids won \d+ lost \d+)");
    for (const char* style : {"", "--bot-style careless", "--bot-style fair", "--bot-style good"}) {
        TempAssets data;
        const Result r = Smithy(std::string("--headless --bot 4 --days 2 ") + style + " --data-dir " +
                                (data.root() / "data").string());
        ASSERT_EQ(r.status, 0) << style << "\n" << r.out << r.err;
        std::istringstream lines(r.out);
        std::string l;
        int days = 0;
        while (std::getline(lines, l))
            if (l.rfind("day ", 0) == 0) {
                EXPECT_TRUE(std::regex_match(l, line)) << l;
                ++days;
            }
        EXPECT_EQ(days, 2) << r.out;
        EXPECT_NE(r.out.find("bot: 2 days, "), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("no rule broken"), std::string::npos) << r.out;
        // The game was saved at each day's end, and each save read back whole.
        EXPECT_TRUE(std::filesystem::exists(data.root() / "data" / "manager.json"));
        EXPECT_EQ(r.out.find(" 0 saves read back"), std::string::npos) << r.out;
    }
}

// The same seed plays the same game.
TEST(BotRunTest, ASeedReplaysItsGame) {
    const Result a = Smithy("--headless --bot 9 --days 1"), b = Smithy("--headless --bot 9 --days 1");
    ASSERT_EQ(a.status, 0) << a.err;
    EXPECT_EQ(a.out, b.out);
}
}  // namespace
