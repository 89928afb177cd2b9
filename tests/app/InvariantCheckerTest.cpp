// The bot's checks, fed states broken on purpose: each broken state is caught with a message that
// says what broke, and the sound states around it pass.
#include <gtest/gtest.h>

#include <functional>

#include "app/InvariantChecker.h"
#include "game/flow/SaveSystem.h"

namespace {
// Stand-ins for item objects: only their addresses matter.
const int kSword = 0, kShield = 0, kAxe = 0, kNew = 0;

ItemFact Item(const int& object, const std::string& kind, int32_t score, const std::string& gem = "") {
    ItemFact f;
    f.identity = &object;
    f.kind = kind;
    f.score = score;
    f.gem = gem;
    return f;
}

// The shop in the middle of a day: one customer served (a shield sold), two items in stock, the
// sword on the counter.
GameFacts Sound() {
    GameFacts f;
    f.scene = "ShopScene";
    f.hasLedger = f.hasStore = true;
    f.money = 40;
    f.reputation = 55;
    f.queueLength = 3;
    f.customersServed = 1;
    f.itemsMade = 3;
    f.sales = {Item(kShield, "Shield", 1200)};
    f.inventory = {Item(kSword, "Sword", 2100, "Ruby"), Item(kAxe, "Axe", 900)};
    f.counter = f.inventory[0];
    f.gems = {{"Ruby", 1}, {"Sapphire", 0}};
    f.materials = {{"Steel", 2}, {"Wood", 0}};
    return f;
}

struct Broken {
    const char* what;
    std::function<void(GameFacts&)> breakIt;
    const char* message;
};

TEST(InvariantChecker, EachBrokenStateIsCaught) {
    const Broken cases[] = {
        {"money below 0", [](GameFacts& f) { f.money = -1; }, "the money is -1"},
        {"money past the 32-bit range", [](GameFacts& f) { f.money = 3000000000LL; }, "outside 0 to 2147483647"},
        {"reputation above its band", [](GameFacts& f) { f.reputation = 120; }, "reputation is 120, outside its band"},
        {"reputation below its band", [](GameFacts& f) { f.reputation = 5; }, "outside its band 10 to 100"},
        {"a sale too many", [](GameFacts& f) { f.sales.push_back(std::nullopt); }, "holds 2 entries but 1 customers"},
        {"a customer served without an entry", [](GameFacts& f) { f.customersServed = 2; }, "holds 1 entries but 2"},
        {"a gem count below 0", [](GameFacts& f) { f.gems["Sapphire"] = -1; }, "count of Sapphire gems is -1"},
        {"a stock below 0", [](GameFacts& f) { f.materials["Wood"] = -2; }, "stock of Wood is -2"},
        {"one item in two slots", [](GameFacts& f) { f.inventory.push_back(f.inventory[1]); }, "holds one Axe"},
        {"the sold item itself still in stock", [](GameFacts& f) { f.inventory.push_back(*f.sales[0]); },
         "is still in the inventory"},
        {"a counter item the inventory lacks", [](GameFacts& f) { f.inventory.erase(f.inventory.begin()); },
         "counter shows a Sword of 2100 points with a Ruby"},
        {"the clock stopped in the shop", [](GameFacts& f) { f.timeScale = 0; }, "time scale is 0 in ShopScene"},
        {"the clock slowed at the forge",
         [](GameFacts& f) {
             f.scene = "ForgingScene";
             f.timeScale = 0.2;
         },
         "time scale is 0.2 in ForgingScene"},
    };
    for (const Broken& c : cases) {
        InvariantChecker checker;
        GameFacts f = Sound();
        ASSERT_EQ(checker.Check(f), "") << c.what;
        c.breakIt(f);
        const std::string why = checker.Check(f);
        EXPECT_NE(why.find(c.message), std::string::npos) << c.what << ": " << why;
    }
}

TEST(InvariantChecker, ThePauseMenuTheRaidAndAFadeMayHoldTheClock) {
    InvariantChecker checker;
    GameFacts f = Sound();
    f.timeScale = 0;
    f.paused = true;
    EXPECT_EQ(checker.Check(f), "");
    f.paused = false;
    f.leaving = true;
    EXPECT_EQ(checker.Check(f), "");
    f.leaving = false;
    f.scene = "RobberyScene";
    EXPECT_EQ(checker.Check(f), "");
}

// Items move from one frame to the next: each broken move is caught.
TEST(InvariantChecker, EachBrokenMoveIsCaught) {
    const Broken cases[] = {
        {"an item gone without a sale", [](GameFacts& f) { f.inventory.pop_back(); }, "Axe of 900 points left the inventory"},
        {"an item from nowhere", [](GameFacts& f) { f.inventory.push_back(Item(kNew, "Shield", 10)); },
         "appeared in the inventory that no craft made"},
        {"a sale of an item never in stock",
         [](GameFacts& f) {
             f.sales.push_back(Item(kNew, "Hammer", 1500));
             f.customersServed = 2;
         },
         "Hammer of 1500 points was sold that was not in the inventory"},
        {"a sale of another item than the one that left",
         [](GameFacts& f) {
             f.inventory.pop_back();
             f.sales.push_back(Item(kNew, "Axe", 901));
             f.customersServed = 2;
         },
         "left the inventory without being sold"},
        {"an earlier sale rewritten",
         [](GameFacts& f) { f.sales[0] = Item(kShield, "Shield", 2500); }, "sale to customer 1 changed"},
        {"an item's score changed in place", [](GameFacts& f) { f.inventory[1].score = 2000; }, "became a Axe of 2000"},
        {"a sales record cut short mid-day",
         [](GameFacts& f) {
             f.sales = {std::nullopt, std::nullopt, std::nullopt};
             f.customersServed = 3;
             f.queueLength = 4;
         },
         ""},
    };
    for (const Broken& c : cases) {
        InvariantChecker checker;
        GameFacts f = Sound();
        f.sales.push_back(std::nullopt);
        f.sales.push_back(std::nullopt);
        f.customersServed = 3;
        f.queueLength = 4;
        if (std::string(c.message).empty()) {
            // Three entries, then two: the record shrank without a new day.
            ASSERT_EQ(checker.Check(f), "");
            f.sales.pop_back();
            f.customersServed = 2;
            EXPECT_NE(checker.Check(f).find("without a new day"), std::string::npos) << c.what;
            continue;
        }
        f = Sound();
        ASSERT_EQ(checker.Check(f), "") << c.what;
        c.breakIt(f);
        const std::string why = checker.Check(f);
        EXPECT_NE(why.find(c.message), std::string::npos) << c.what << ": " << why;
    }
}

TEST(InvariantChecker, SoundMovesPass) {
    InvariantChecker checker;
    GameFacts f = Sound();
    ASSERT_EQ(checker.Check(f), "");
    // A craft confirmed, then its item reaches the inventory.
    f.itemsMade = 4;
    ASSERT_EQ(checker.Check(f), "");
    static const int kHammer = 0;
    f.inventory.push_back(Item(kHammer, "Hammer", 1400));
    ASSERT_EQ(checker.Check(f), "");
    // The sword is sold: it leaves the inventory and the counter, its copy enters the record.
    static const int kSwordCopy = 0;
    f.inventory.erase(f.inventory.begin());
    f.counter.reset();
    ItemFact copy = Item(kSwordCopy, "Sword", 2100, "Ruby");
    f.sales.push_back(copy);
    f.customersServed = 2;
    ASSERT_EQ(checker.Check(f), "");
    // A gem set into the axe changes nothing of where it is.
    f.inventory[0].gem = "Ruby";
    f.gems["Ruby"] = 0;
    ASSERT_EQ(checker.Check(f), "");
    // The day's last customer leaves: the position stays on it while the paper is fetched.
    f.sales.push_back(std::nullopt);
    f.leaving = true;
    ASSERT_EQ(checker.Check(f), "");
    // The next day: a fresh record.
    f.sales.clear();
    f.customersServed = 0;
    f.leaving = false;
    f.day = 2;
    EXPECT_EQ(checker.Check(f), "");
    // But a second item from nowhere is not a craft.
    static const int kStray = 0;
    f.inventory.push_back(Item(kStray, "Dagger", 100));
    EXPECT_NE(checker.Check(f), "");
    EXPECT_GT(checker.checks(), 5);
}

TEST(SaveReadBack, AFileThatReadsBackWholePassesAndOthersAreCaught) {
    SaveData d;
    d.currency = 45;
    d.customerQueue = {"Bramble", "Mags", "Whisper"};
    d.dayCount = 3;
    d.gemInventory = {{"Ruby", 2}};
    const std::string good = SaveSystem::ToJson(d);
    EXPECT_EQ(CheckSaveReadsBack(good), "");
    EXPECT_EQ(CheckSaveReadsBack(good + "\n"), "");
    EXPECT_NE(CheckSaveReadsBack(good.substr(0, good.size() / 2)).find("does not read back"), std::string::npos);
    // A member of the wrong kind is skipped by the reader: not the same record.
    std::string wrongKind = good;
    wrongKind.replace(wrongKind.find("\"currency\":45"), 13, "\"currency\":\"45\"");
    EXPECT_NE(CheckSaveReadsBack(wrongKind), "");
    // Money below 0 reads as 0: the file said something else.
    std::string negative = good;
    negative.replace(negative.find("\"currency\":45"), 13, "\"currency\":-5");
    EXPECT_NE(CheckSaveReadsBack(negative), "");
    // Members out of their order read back to the same values but not the same file.
    const std::string reordered = "{\"inventorySaveData\":[],\"currency\":45" + good.substr(good.find(",\"customerQueue\""));
    EXPECT_NE(CheckSaveReadsBack(reordered).find("different record"), std::string::npos) << reordered;
}
}  // namespace
