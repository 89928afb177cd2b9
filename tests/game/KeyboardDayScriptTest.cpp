// Part of a day played by keyboard alone, by the real program: a sword crafted, forged on the
// timing bar, sharpened, set with a ruby and sold, with nothing but keys and typed digits.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <string>
#include <unistd.h>

#include "app/InputScript.h"

namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

const std::string kScript = std::string(SMITHY_SOURCE_DIR) + "/tests/scripts/keyboard-day.txt";

TEST(KeyboardDayScript, HoldsOnlyKeysAndTypedText) {
    const ScriptParse parsed = ReadInputScript(kScript);
    ASSERT_EQ(parsed.error, "");
    ASSERT_FALSE(parsed.events.empty());
    for (const ScriptEvent& e : parsed.events) {
        const bool keys = e.type == ScriptEvent::Type::Press || e.type == ScriptEvent::Type::KeyDown ||
                          e.type == ScriptEvent::Type::KeyUp || e.type == ScriptEvent::Type::Type;
        EXPECT_TRUE(keys) << "line " << e.line << " is not a key";
    }
}

TEST(KeyboardDayScript, SellsTheSwordItCraftedWithItsRuby) {
    const fs::path dir = fs::temp_directory_path() / ("smithy-keyboard-day-" + std::to_string(::getpid()));
    fs::remove_all(dir);  // a folder left by an earlier run under the same process id
    fs::create_directories(dir);
    const fs::path dump = dir / "s.json", out = dir / "out.txt";
    // No raid after the sale: its moves are drawn at random.
    const std::string command = std::string("'") + SMITHY_BINARY_DIR +
                                "/app/smithy' --headless --scene ShopScene --seed 3 --set ShopManager.robberyChance=0 "
                                "--input '" + kScript + "' --seconds 92 --data-dir '" + (dir / "data").string() +
                                "' --dump-state '" + dump.string() + "' > '" + out.string() + "' 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    std::stringstream log;
    log << std::ifstream(out).rdbuf();
    std::ifstream d(dump);
    const json state = json::parse(d, nullptr, false);
    ASSERT_TRUE(state.is_object()) << log.str();
    EXPECT_EQ(state["scene"], "ShopScene");

    // Every game of the craft was played: strikes on the bar, grinding on the stone.
    std::smatch m;
    const std::string text = log.str();
    ASSERT_TRUE(std::regex_search(text, m, std::regex(R"(ForgingScore\(score=(\d+))"))) << text;
    EXPECT_GT(std::stoi(m[1]), 0) << "Space struck the bar";
    ASSERT_TRUE(std::regex_search(text, m, std::regex(R"(SharpeningScore (\d+) \(good (\d+), great (\d+)\))"))) << text;
    EXPECT_GT(std::stoi(m[1]), 300) << "the blade lay on the stone by key";
    EXPECT_GE(std::stoi(m[3]), 3) << "and was lifted in the green";

    const json& ledger = state["persistent"]["ShopManager"];
    ASSERT_EQ(ledger["itemsSold"].size(), 1u) << text;
    const json& sold = ledger["itemsSold"][0];
    EXPECT_EQ(sold["data"], "item:Sword");
    EXPECT_EQ(sold["gData"], "gem:Ruby") << "the ruby was carried into its socket";
    // 30 gold, less two steel and a leather, and the 20 typed as the price.
    const int paid = 2 * ledger["MaterialsData"]["Steel"].get<int>() + ledger["MaterialsData"]["Leather"].get<int>();
    EXPECT_EQ(ledger["money"], 30 - paid + 20);
    EXPECT_TRUE(state["persistent"]["InventorySystem"]["inventory"].empty());
    fs::remove_all(dir);
}

}  // namespace
