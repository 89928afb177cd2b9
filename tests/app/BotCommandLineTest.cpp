// The bot's options on the command line and a short game played by it through the real program.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include "app/CommandLine.h"
#include "engine/core/JsonFile.h"
#include "tests/app/SmithyProgram.h"
#include "tests/engine/core/CoreFixtures.h"

namespace {
using Result = SmithyResult;
Result Smithy(const std::string& args) { return RunSmithy(args); }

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

// Whole days from the main menu in each style (two in the mixed one, one in the others, so the
// sanitizer build stays quick): a line a day in the promised form, a summary, every save read
// back, and no broken rule. The fair game also writes down its sales.
struct StyleCase {
    const char* style;
    int days;
};

class BotStyles : public ::testing::TestWithParam<StyleCase> {};

TEST_P(BotStyles, PlaysWholeDaysWithoutBreakingARule) {
    const StyleCase c = GetParam();
    const std::regex line(R"(day \d+: money \d+, reputation \d+, made \d+, sold \d+, raids won \d+ lost \d+)");
    TempAssets data;
    const auto sales = data.root() / "sales.csv";
    const std::string style = std::string(c.style).empty() ? "" : std::string(" --bot-style ") + c.style;
    const Result r = Smithy("--headless --bot 4 --days " + std::to_string(c.days) + style + " --data-dir " +
                            (data.root() / "data").string() + " --bot-sales " + sales.string());
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    std::istringstream lines(r.out);
    std::string l;
    int days = 0;
    while (std::getline(lines, l))
        if (l.rfind("day ", 0) == 0) {
            EXPECT_TRUE(std::regex_match(l, line)) << l;
            ++days;
        }
    EXPECT_EQ(days, c.days) << r.out;
    EXPECT_NE(r.out.find("bot: " + std::to_string(c.days) + " days, "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("no rule broken"), std::string::npos) << r.out;
    // The game was saved at each day's end, and each save read back whole.
    EXPECT_TRUE(std::filesystem::exists(data.root() / "data" / "manager.json"));
    EXPECT_EQ(r.out.find(" 0 saves read back"), std::string::npos) << r.out;

    // Each sale is written down with what it fetched and what its materials cost.
    std::string text;
    ASSERT_EQ(ReadTextFile(sales, text), "");
    std::istringstream rows(text);
    std::getline(rows, l);
    EXPECT_EQ(l, "day,kind,score,gem,price,materials");
    const std::regex sale(R"(\d+,(Sword|Dagger|Axe|Shield|Hammer),\d+,(Ruby|Sapphire|Emerald)?,\d+,[1-9]\d*)");
    while (std::getline(rows, l)) EXPECT_TRUE(std::regex_match(l, sale)) << l;

    // The same seed plays the same game.
    if (std::string(c.style) == "good") {
        TempAssets again;
        const Result twice = Smithy("--headless --bot 4 --days 1" + style + " --data-dir " +
                                    (again.root() / "data").string() + " --bot-sales " +
                                    (again.root() / "sales.csv").string());
        EXPECT_EQ(twice.out, r.out);
    }
}

INSTANTIATE_TEST_SUITE_P(EachStyle, BotStyles,
                         ::testing::Values(StyleCase{"", 2}, StyleCase{"careless", 1}, StyleCase{"fair", 1},
                                           StyleCase{"good", 1}),
                         [](const auto& info) {
                             return std::string(info.param.style).empty() ? std::string("mixed")
                                                                          : std::string(info.param.style);
                         });

TEST(BotCommandLine, ASalesFileThatCannotBeWrittenExits64) {
    EXPECT_EQ(Smithy("--headless --bot 3 --days 1 --bot-sales /nonexistent/dir/sales.csv").status, 64);
    EXPECT_EQ(Smithy("--headless --bot-sales x.csv").status, 64);
}
}  // namespace
