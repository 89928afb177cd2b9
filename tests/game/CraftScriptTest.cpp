// Whole crafts played by the real program from the shop's first tap, with the scripts a player's
// taps and drags were recorded in.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

// Runs the built program in a child process on a recorded input script, then checks the state it
// dumped and the lines it printed. Play gathers the exit status, the output and the parsed state,
// and Logged picks single numbers out of the output. The test runs once per Craft and works out
// the expected figures from the kind's content file and the prices in the dumped state, so a
// change of price needs no change here.
struct PlayResult {
    int status = -1;
    std::string out;
    json state;
};

PlayResult Play(const std::string& script, const fs::path& dir) {
    fs::create_directories(dir);
    const fs::path dump = dir / "s.json", out = dir / "out.txt";
    // The single quotes keep paths with spaces whole. The order of the redirections matters: 2>&1
    // comes last so that errors land in the same file as the output.
    const std::string command = std::string("'") + SMITHY_BINARY_DIR +
                                "/app/smithy' --headless --scene ShopScene --seed 3 --input '" + SMITHY_SOURCE_DIR +
                                "/tests/scripts/" + script + "' --seconds 60 --data-dir '" + (dir / "data").string() +
                                "' --dump-state '" + dump.string() + "' > '" + out.string() + "' 2>&1";
    PlayResult run;
    run.status = std::system(command.c_str());
    std::ifstream o(out);
    std::stringstream ss;
    ss << o.rdbuf();
    run.out = ss.str();
    std::ifstream d(dump);
    // With exceptions off, a missing or broken dump gives a discarded value, which the test's
    // is_object() check then reports along with the program's output.
    run.state = json::parse(d, nullptr, false);
    return run;
}

// Returns the number in the pattern's first group, taken from the first match, or -1 if nothing
// matches. The pattern must therefore contain a group of digits.
int Logged(const std::string& out, const std::string& pattern) {
    std::smatch m;
    if (!std::regex_search(out, m, std::regex(pattern))) return -1;
    return std::stoi(m[1]);
}

struct Craft {
    const char* script;
    const char* kind;
    bool sharpened;
};

// GoogleTest finds this by name and uses it to show the script in failure messages instead of raw
// bytes.
void PrintTo(const Craft& c, std::ostream* os) { *os << c.script; }

class CraftScript : public ::testing::TestWithParam<Craft> {};

TEST_P(CraftScript, EndsWithTheItemInTheStoreAndTheMaterialsPaidFor) {
    const Craft& c = GetParam();
    // The kind keeps the two crafts apart, and the process id keeps simultaneous runs apart.
    const fs::path dir =
        fs::temp_directory_path() / ("smithy-craft-" + std::string(c.kind) + "-" + std::to_string(::getpid()));
    const PlayResult run = Play(c.script, dir);
    ASSERT_EQ(run.status, 0) << run.out;
    ASSERT_TRUE(run.state.is_object()) << run.out;
    EXPECT_EQ(run.out.find("found nothing"), std::string::npos) << "every scripted tap should land:\n" << run.out;
    EXPECT_EQ(run.state["scene"], "ShopScene");

    const json& ledger = run.state["persistent"]["ShopManager"];
    const json& store = run.state["persistent"]["InventorySystem"];
    ASSERT_EQ(store["inventory"].size(), 1u);
    const json& item = store["inventory"][0];
    EXPECT_EQ(item["data"], std::string("item:") + c.kind);

    // What the kind takes and what it is worth, from the kind's own file and the price list.
    std::ifstream kindFile(std::string(SMITHY_SOURCE_DIR) + "/assets/content/items/" + c.kind + ".json");
    const json kind = json::parse(kindFile, nullptr, false);
    ASSERT_TRUE(kind.is_object());
    const json& prices = ledger["MaterialsData"];
    // paid multiplies each price by its amount, while cost adds each price once. With prices 3 and
    // 2 and amounts 2 and 1, paid would be 8 and cost 5.
    int paid = 0, cost = 0;
    for (size_t i = 0; i < kind["materials"].size(); ++i) {
        const int price = prices[kind["materials"][i].get<std::string>()].get<int>();
        paid += price * kind["materialAmount"][i].get<int>();
        cost += price;
    }
    EXPECT_EQ(item["Cost"], cost);
    EXPECT_EQ(ledger["money"], 30 - paid);
    // Whatever was bought must have been used up by the craft.
    for (const auto& [material, count] : ledger["materialsInventory"].items()) EXPECT_EQ(count, 0) << material;

    // The grade score is the forge's and the grindstone's together.
    const int forged = Logged(run.out, R"(ForgingScore\(score=(\d+))");
    ASSERT_GE(forged, 0) << run.out;
    const int sharpened = Logged(run.out, R"(SharpeningScore (\d+))");
    if (c.sharpened) {
        ASSERT_GE(sharpened, 0) << run.out;
        // A forging score of 40 and a sharpening score of 1000 would give 40 * 15 + 1000 = 1600.
        EXPECT_EQ(item["scoreVal"], forged * 15 + sharpened);
        // The script lifts the blade in the green every time: a good grind.
        EXPECT_GE(sharpened, 900);
        EXPECT_LE(sharpened, 1400);
    } else {
        // -1 means no sharpening line was printed at all, which differs from a score of 0.
        EXPECT_EQ(sharpened, -1) << "a " << c.kind << " is not sharpened";
        EXPECT_EQ(item["scoreVal"], forged * 15);
    }
    // A failed assertion returns before this, so the output and the dump of such a run stay on
    // disk.
    fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Crafts, CraftScript,
                         ::testing::Values(Craft{"craft-sword.txt", "Sword", true},
                                           Craft{"craft-shield.txt", "Shield", false}),
                         [](const auto& info) { return std::string(info.param.kind); });

}  // namespace
