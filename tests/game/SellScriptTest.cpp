// A whole visit played by the real program from the shop's first tap: a sword crafted, a ruby
// set into it, the sword handed to the first customer, a fair price typed on the keypad.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <unistd.h>

#include "game/shop/PriceThresholds.h"

namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

json ReadJson(const fs::path& p) {
    std::ifstream in(p);
    return json::parse(in, nullptr, false);
}

TEST(SellSwordScript, SellsTheSwordWithItsRubyToTheFirstCustomer) {
    const fs::path dir = fs::temp_directory_path() / ("smithy-sell-sword-" + std::to_string(::getpid()));
    fs::remove_all(dir);  // a folder left by an earlier run under the same process id
    fs::create_directories(dir);
    const fs::path dump = dir / "s.json", out = dir / "out.txt";
    // No raid after the sale: this test is about the sale, whatever the seed draws.
    const std::string command =
        std::string("'") + SMITHY_BINARY_DIR +
        "/app/smithy' --headless --scene ShopScene --seed 5 --set ShopManager.robberyChance=0 --input '" +
        SMITHY_SOURCE_DIR + "/tests/scripts/sell-sword.txt' --seconds 180 --data-dir '" + (dir / "data").string() +
        "' --dump-state '" + dump.string() + "' > '" + out.string() + "' 2>&1";
    const int status = std::system(command.c_str());
    std::stringstream log;
    log << std::ifstream(out).rdbuf();
    ASSERT_EQ(status, 0) << log.str();
    EXPECT_EQ(log.str().find("found no"), std::string::npos) << "every scripted tap and drag should land:\n"
                                                             << log.str();
    EXPECT_EQ(log.str().find("found nothing"), std::string::npos) << log.str();

    const json state = ReadJson(dump);
    ASSERT_TRUE(state.is_object()) << log.str();
    EXPECT_EQ(state["scene"], "ShopScene");
    const json& ledger = state["persistent"]["ShopManager"];
    const json& store = state["persistent"]["InventorySystem"];

    // What the sword took and what it is worth, from its own file and the price list.
    const json sword = ReadJson(fs::path(SMITHY_SOURCE_DIR) / "assets/content/items/Sword.json");
    ASSERT_TRUE(sword.is_object());
    int paid = 0, cost = 0;
    for (size_t i = 0; i < sword["materials"].size(); ++i) {
        const int price = ledger["MaterialsData"][sword["materials"][i].get<std::string>()].get<int>();
        paid += price * sword["materialAmount"][i].get<int>();
        cost += price;
    }
    ASSERT_EQ(ledger["itemsSold"].size(), 1u);
    const json& sold = ledger["itemsSold"][0];
    ASSERT_TRUE(sold.is_object());
    EXPECT_EQ(sold["data"], "item:Sword");
    EXPECT_EQ(sold["gData"], "gem:Ruby");
    EXPECT_EQ(sold["Cost"], cost);
    const int score = sold["scoreVal"].get<int>();
    EXPECT_GE(score, 1000);  // worth something

    // The price typed is the fair one at the day's starting reputation; it raised it by 5.
    const int fair = PriceThresholds::Of(cost, score, 50).idealPrice;
    EXPECT_EQ(fair, 24);
    EXPECT_EQ(ledger["money"], 30 - paid + fair);
    EXPECT_EQ(ledger["reputationValue"], 55.0);

    EXPECT_TRUE(store["inventory"].empty());
    EXPECT_EQ(store["gemInventory"]["Ruby"], 1);
    EXPECT_EQ(store["gemInventory"]["Sapphire"], 2);
    EXPECT_EQ(ledger["npcQueueIndex"], 1);  // the second customer is at the counter
    fs::remove_all(dir);
}

}  // namespace
