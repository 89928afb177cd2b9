// Whole days played by the real program from the shop's first tap: a day with a raid won, and a
// raid lost. The raid chance is the ledger's; the tests set it, so no seed has to be lucky.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

struct Played {
    int status = -1;
    std::string out;
    json state, ui;
};

Played Play(const std::string& script, const std::string& name, double seconds) {
    const fs::path dir = fs::temp_directory_path() / ("smithy-" + name + "-" + std::to_string(::getpid()));
    fs::remove_all(dir);  // a folder left by an earlier run under the same process id
    fs::create_directories(dir);
    const fs::path dump = dir / "s.json", ui = dir / "ui.json", out = dir / "out.txt";
    std::ostringstream cmd;
    cmd << "'" << SMITHY_BINARY_DIR
        << "/app/smithy' --headless --scene ShopScene --seed 7 --set ShopManager.robberyChance=1 --input '"
        << SMITHY_SOURCE_DIR << "/tests/scripts/" << script << "' --seconds " << seconds << " --data-dir '"
        << (dir / "data").string() << "' --dump-state '" << dump.string() << "' --dump-ui '" << ui.string() << "' > '"
        << out.string() << "' 2>&1";
    Played r;
    r.status = std::system(cmd.str().c_str());
    std::stringstream ss;
    ss << std::ifstream(out).rdbuf();
    r.out = ss.str();
    std::ifstream d(dump), u(ui);
    r.state = json::parse(d, nullptr, false);
    r.ui = json::parse(u, nullptr, false);
    fs::remove_all(dir);
    return r;
}

int Count(const std::string& text, const std::string& part) {
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

std::string TextOf(const json& ui, const std::string& name) {
    for (const auto& e : ui)
        if (e.value("name", "") == name) return e.value("text", "");
    return "(not on screen)";
}

TEST(PlayDayScript, SellsWinsTheRaidServesTheQueueReadsThePaperAndEndsTheDay) {
    const Played run = Play("play-day.txt", "play-day", 123);
    ASSERT_EQ(run.status, 0) << run.out;
    ASSERT_TRUE(run.state.is_object()) << run.out;
    EXPECT_EQ(run.out.find("found no"), std::string::npos) << "every scripted tap should land:\n" << run.out;
    EXPECT_EQ(run.out.find("found nothing"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("Sequence Failed!"), std::string::npos) << run.out;
    EXPECT_EQ(Count(run.out, "info: Sequence Completed!\n"), 5) << run.out;
    EXPECT_EQ(Count(run.out, "info: Now Playing robbery\n"), 1) << run.out;

    EXPECT_EQ(run.state["scene"], "ShopScene");
    const json& ledger = run.state["persistent"]["ShopManager"];
    const json& store = run.state["persistent"]["InventorySystem"];
    EXPECT_EQ(ledger["day"], 2);
    EXPECT_EQ(ledger["npcQueueIndex"], 0);
    EXPECT_EQ(ledger["itemsSold"], json::array());
    EXPECT_EQ(ledger["npcQueue"], json::array({"character:Bramble", "character:Mags", "character:Whisper"}));
    EXPECT_EQ(ledger["raidsWon"], 1);
    EXPECT_EQ(ledger["itemsSoldCount"], 1);
    EXPECT_EQ(ledger["moneyEarned"], 24);  // the sword's fair price
    // 30 - 21 for the sword's materials + 24 for the sword = 33, then the raid's gold: five
    // goblins at 5 or 10 each.
    const int raidGold = ledger["money"].get<int>() - 33;
    EXPECT_GE(raidGold, 25);
    EXPECT_LE(raidGold, 50);
    EXPECT_EQ(raidGold % 5, 0);
    EXPECT_EQ(ledger["money"], 68);               // what seed 7 deals
    EXPECT_EQ(store["gemInventory"]["Ruby"], 1);  // two at the start, one set into the sword
    EXPECT_EQ(store["gemInventory"]["Sapphire"], 2);
    EXPECT_EQ(store["gemInventory"]["Emerald"], 2);
    EXPECT_EQ(TextOf(run.ui, "Day Text"), "Day 2");
}

TEST(LoseRaidScript, TheGoblinsTakeAFifthOfTheMoney) {
    // On the lose screen: the loss shows, and the ledger has already paid it.
    const Played lost = Play("lose-raid.txt", "lose-raid", 112);
    ASSERT_EQ(lost.status, 0) << lost.out;
    ASSERT_TRUE(lost.state.is_object() && lost.ui.is_array()) << lost.out;
    EXPECT_EQ(lost.out.find("found no"), std::string::npos) << lost.out;
    EXPECT_EQ(lost.state["scene"], "RobberyScene");
    EXPECT_EQ(lost.state["timeScale"], 0.0);
    EXPECT_EQ(Count(lost.out, "info: Robbery Minigame Failed!\n"), 1) << lost.out;
    EXPECT_EQ(lost.out.find("Sequence"), std::string::npos) << "no move was made:\n" << lost.out;
    EXPECT_EQ(TextOf(lost.ui, "Gold lost Value"), "7");  // a fifth of 33, rounded up
    EXPECT_EQ(lost.state["persistent"]["ShopManager"]["money"], 26);
    EXPECT_EQ(lost.state["persistent"]["ShopManager"]["raidsLost"], 1);

    // A fresh tap on the lose screen leads back to the shop, where the day goes on.
    const Played back = Play("lose-raid.txt", "lose-raid-back", 116);
    ASSERT_EQ(back.status, 0) << back.out;
    EXPECT_EQ(back.state["scene"], "ShopScene");
    EXPECT_EQ(back.state["timeScale"], 1.0);
    EXPECT_EQ(back.state["persistent"]["ShopManager"]["money"], 26);
    EXPECT_EQ(back.state["persistent"]["ShopManager"]["npcQueueIndex"], 1);
}

TEST(SetOption, RefusesWhatItCannotSet) {
    struct Case {
        const char* set;
        int status;
    };
    const Case cases[] = {{"ShopManager.robberyChance", 64},
                          {"NoSuchClass.x=1", 64},
                          {"ShopManager.money=5", 64},
                          {"ShopManager.robberyChance=\"often\"", 64},
                          {"ShopManager.robberyChance=0.5", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set);
        const std::string cmd = std::string("'") + SMITHY_BINARY_DIR +
                                "/app/smithy' --headless --scene ShopScene --seconds 0.1 --set '" + c.set +
                                "' > /dev/null 2>&1";
        const int status = std::system(cmd.c_str());
        EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, c.status);
    }
}

}  // namespace
