/*
 * Runs headless games and checks the item store through its global instance: crafting, capacity,
 * score limits, gem counts, stray indexes, calls by method name, and survival across scene loads.
 * A test first builds a Game, mostly with ShopGame, which loads the shop and runs one frame; that
 * has to come before Store(), which dereferences the instance unchecked. The Game local must live
 * as long as the test uses the store. Tests that look for messages clear the shared log just
 * before the call they check. The last test runs the built program as a child process instead and
 * reads the state it dumps.
 */
#include "game/inventory/InventorySystem.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <limits>

#include <unistd.h>
#include <set>

#include "engine/core/ClassRegistry.h"
#include "engine/core/JsonFile.h"
#include "tests/game/GameTestHelpers.h"

namespace {

// The shop scene, one frame in: the store with its first-frame state, and the ledger.
Game ShopGame(uint64_t seed = 1) {
    GameOptions options;
    options.seed = seed;
    Game game = Game::Headless(options);
    // EXPECT and not ASSERT: a fatal assertion returns without a value, which does not compile in
    // a function that returns a Game. A failed load is therefore recorded and the caller carries
    // on.
    EXPECT_EQ(game.Load("ShopScene"), "");
    game.Frame();
    return game;
}

// The instance is read anew on each call, so nothing here keeps a reference from one game to the
// next.
InventorySystem& Store() { return *InventorySystem::instance; }

// Makes items of the first test kind with whatever score the store holds, which is 0 right after
// ShopGame. FinishCrafting does not check capacity, so a count above maxSize works; the capacity
// table below relies on this to start with 7 items. The first test kind stays selected afterwards.
void Fill(int count) {
    Store().SelectItem(Store().testItems.front());
    for (int i = 0; i < count; ++i) Store().FinishCrafting();
}

// Adds up the components found on each object instead of asking the global instance, so a second
// store left behind by a scene load shows up even though the instance pointer still names the
// first one.
int StoresAlive(Game& game) {
    int n = 0;
    game.engine().ForEachObject(
        [&](SceneObject& o) { n += static_cast<int>(o.GetComponents<InventorySystem>().size()); });
    return n;
}

TEST(InventorySystem, StartsEmptyWithTwoOfEveryGemAndTheFirstTestItem) {
    Game game = ShopGame();
    ASSERT_TRUE(InventorySystem::instance);
    InventorySystem& store = Store();
    EXPECT_EQ(store.GetItemCount(), 0);
    EXPECT_FALSE(store.FullInventory());
    EXPECT_EQ(store.maxSize, 6);
    ASSERT_GE(store.gemTypes.size(), 3u);
    EXPECT_EQ(store.gemInventory.size(), store.gemTypes.size());
    for (const auto& gem : store.gemTypes) EXPECT_EQ(store.GetGemAmount(gem), 2) << gem->name;
    // The order counts as well as the names: other tests take testItems[2] as the axe and front()
    // as the kind selected at start.
    std::vector<std::string> ids;
    for (const auto& k : store.testItems) ids.push_back(k->ID);
    EXPECT_EQ(ids, (std::vector<std::string>{"Sword", "Dagger", "Axe", "Shield", "Hammer"}));
    EXPECT_EQ(store.GetCurrentItem(), store.testItems.front());
    EXPECT_EQ(store.itemScore, 0);
    EXPECT_EQ(store.selectedGem, nullptr);
    EXPECT_TRUE(store.gameObject().persistent());
    EXPECT_EQ(ErrorCount(), 0);
}

// Follows one craft from start to end: SelectItem sets the kind, AddScore builds up the points
// (1500 + 700 = 2200), and FinishCrafting turns both into an item.
TEST(InventorySystem, CraftTurnsKindAndScoreIntoAnItem) {
    Game game = ShopGame();
    InventorySystem& store = Store();
    const auto axe = store.testItems[2];
    store.SelectItem(axe);
    store.AddScore(1500);
    store.AddScore(700);
    store.FinishCrafting();
    ASSERT_EQ(store.GetItemCount(), 1);
    auto item = store.GetItemAt(0);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->data, axe);
    EXPECT_EQ(item->scoreVal, 2200);
    // No gem was selected, so the item carries a null gem and not a default one.
    EXPECT_EQ(item->gData, nullptr);
    EXPECT_EQ(store.itemScore, 2200) << "finishing leaves the score alone";
    // Compares addresses, not contents: GetInventory must hand out the store's own list, so that
    // callers see later changes.
    EXPECT_EQ(&store.GetInventory(), &store.inventory);
}

TEST(InventorySystem, ScoreStopsAtTheWholeNumberLimits) {
    Game game = ShopGame();
    Store().AddScore(std::numeric_limits<int32_t>::max());
    Store().AddScore(10);
    EXPECT_EQ(Store().itemScore, std::numeric_limits<int32_t>::max());
    // From 2147483647 the first addition gives -1, which is still in range. The second would give
    // -2147483649, one below the lowest value, so the score stops at the limit instead of wrapping
    // round to a positive number.
    Store().AddScore(std::numeric_limits<int32_t>::min());
    Store().AddScore(std::numeric_limits<int32_t>::min());
    EXPECT_EQ(Store().itemScore, std::numeric_limits<int32_t>::min());
}

// FinishCrafting looks up the kind's materials in the shop's price list before it adds anything.
// One unknown material makes it refuse the whole craft with an error that names both the kind and
// the material.
TEST(InventorySystem, KindWithoutAPriceAddsNothing) {
    Game game = ShopGame();
    Store().SelectItem(MakeKind("Lance", {"Unobtainium"}));
    Store().FinishCrafting();
    EXPECT_EQ(Store().GetItemCount(), 0);
    EXPECT_TRUE(Log::Contains("Cannot make Lance: material 'Unobtainium' has no price in the shop's price list",
                              LogLevel::Error));
}

TEST(InventorySystem, FullInventoryAndDeveloperOperations) {
    // One row: fill the store to held, call op once, then compare the count and the messages. The
    // member pointer lets three operations share the same steps.
    struct Case {
        int held;
        void (InventorySystem::*op)();
        int after;
        const char* logged;  // "" for none
        const char* notLogged;
    };
    // Capacity is 6. A random item is refused from 6 upwards, while FinishCrafting goes on to 7. A
    // full set adds five items and is all or nothing: with 1 held it ends at exactly 6, with 2
    // held it would reach 7, so nothing is added at all.
    const Case cases[] = {
        {6, &InventorySystem::GenerateRandomItem, 6, "Inventory Full!!!", "Created"},
        {7, &InventorySystem::GenerateRandomItem, 7, "Inventory Full!!!", "Created"},
        {6, &InventorySystem::FinishCrafting, 7, "", "Inventory Full!!!"},
        {0, &InventorySystem::GenerateFullSet, 5, "generated perfect set of items", "Too many items in inventory!!!"},
        {1, &InventorySystem::GenerateFullSet, 6, "generated perfect set of items", "Too many items in inventory!!!"},
        {2, &InventorySystem::GenerateFullSet, 2, "Too many items in inventory!!!", "generated perfect set of items"},
        {5, &InventorySystem::GenerateFullSet, 5, "Too many items in inventory!!!", "generated perfect set of items"},
    };
    for (const auto& c : cases) {
        Game game = ShopGame();
        Fill(c.held);
        // Full means 6 or more, not exactly 6: the row that starts with 7 must count as full too.
        EXPECT_EQ(Store().FullInventory(), c.held >= 6) << c.held;
        // Cleared after Fill, so that the count of exactly one message below covers the tested
        // operation alone.
        Log::Clear();
        (Store().*c.op)();
        EXPECT_EQ(Store().GetItemCount(), c.after) << c.held << " " << c.logged;
        if (*c.logged) {
            EXPECT_EQ(Log::Count(c.logged), 1) << c.logged;
        }
        EXPECT_FALSE(LogHas(LogLevel::Info, c.notLogged)) << c.notLogged;
        // Looks at the added items just in the rows where the set went in. They are appended in
        // the order of testItems, hence the shift by held: with 1 held, positions 1 to 5 match
        // test kinds 0 to 4.
        if (c.op == &InventorySystem::GenerateFullSet && c.after > c.held) {
            for (int i = c.held; i < c.after; ++i) {
                EXPECT_EQ(Store().GetItemAt(i)->scoreVal, 3000);
                EXPECT_EQ(Store().GetItemAt(i)->data, Store().testItems[static_cast<size_t>(i - c.held)]);
            }
        }
    }
}

TEST(InventorySystem, RandomItemIsATestKindWithAScoreBelow3000AndSaysSo) {
    // A fixed seed keeps the forty draws the same from run to run, so the check at the end that
    // each kind came up does not depend on luck.
    Game game = ShopGame(42);
    std::set<std::string> kinds;
    for (int round = 0; round < 40; ++round) {
        // Without emptying the list the store would be full after six rounds, and the next call
        // would refuse to make an item.
        Store().inventory.clear();
        Log::Clear();
        Store().GenerateRandomItem();
        ASSERT_EQ(Store().GetItemCount(), 1);
        auto item = Store().GetItemAt(0);
        EXPECT_GE(item->scoreVal, 0);
        EXPECT_LT(item->scoreVal, 3000);
        // Generating an item also changes the craft under way: the drawn kind and score stay
        // behind in the store as its current item and score.
        EXPECT_EQ(Store().itemType, item->data);
        EXPECT_EQ(Store().itemScore, item->scoreVal);
        EXPECT_TRUE(Log::Contains("Created " + item->data->ID + " with grade " + std::to_string(item->scoreVal),
                                  LogLevel::Info));
        kinds.insert(item->data->ID);
    }
    EXPECT_EQ(kinds.size(), Store().testItems.size()) << "every test kind can come up";
}

TEST(InventorySystem, RemovingMovesLaterItemsUp) {
    Game game = ShopGame();
    Fill(3);
    // Taken before the removal and compared by identity: all three items have the same kind and
    // score, so their values could not show which one moved where.
    auto second = Store().GetItemAt(1), third = Store().GetItemAt(2);
    Store().RemoveItem(0);
    ASSERT_EQ(Store().GetItemCount(), 2);
    EXPECT_EQ(Store().GetItemAt(0), second);
    EXPECT_EQ(Store().GetItemAt(1), third);
}

TEST(InventorySystem, IndexOutsideTheInventoryChangesNothing) {
    Game game = ShopGame();
    Fill(2);
    // With two items the valid indexes are 0 and 1. The list holds the nearest value on each side,
    // one further out, and both ends of the integer range, where careless arithmetic on the index
    // would overflow.
    for (int32_t index : {-1, 2, 7, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()}) {
        Log::Clear();
        // A stray index gives null and a warning, so callers have to be ready for a null item.
        EXPECT_EQ(Store().GetItemAt(index), nullptr) << index;
        EXPECT_TRUE(LogHas(LogLevel::Warning, "GetItemAt: no item at index " + std::to_string(index))) << index;
        Store().RemoveItem(index);
        EXPECT_EQ(Store().GetItemCount(), 2) << index;
        EXPECT_TRUE(LogHas(LogLevel::Warning, "RemoveItem: no item at index " + std::to_string(index))) << index;
    }
}

TEST(InventorySystem, GemCountsHaveNoBoundsButOnlyKnownKinds) {
    Game game = ShopGame();
    const auto ruby = Store().gemTypes.front();
    struct Step {
        int32_t change;
        int32_t count;
    };
    // The steps add up, starting from the 2 gems of a fresh store: 1, 0, -1, then back to 2. A
    // count may go below zero. The last step would reach 2147483649 and stops at the largest
    // 32-bit value instead.
    const Step steps[] = {{-1, 1},
                          {-1, 0},
                          {-1, -1},
                          {+3, 2},
                          {std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::max()}};
    for (const auto& s : steps) {
        Store().ChangeGemAmount(ruby, s.change);
        EXPECT_EQ(Store().GetGemAmount(ruby), s.count);
    }
    const auto stranger = MakeGem("Opal");
    Log::Clear();
    // An unknown gem reads as 0 with an error, so the return value alone cannot tell it from a
    // known gem that has run out.
    EXPECT_EQ(Store().GetGemAmount(stranger), 0);
    Store().ChangeGemAmount(stranger, 5);
    // Changing an unknown gem must not create an entry for it: the map keeps the names it was
    // built with.
    EXPECT_EQ(Store().gemInventory.count("Opal"), 0u);
    EXPECT_TRUE(Log::Contains("GetGemAmount: no count for gem 'Opal'", LogLevel::Error));
    EXPECT_TRUE(Log::Contains("ChangeGemAmount: no count for gem 'Opal'", LogLevel::Error));
}

TEST(InventorySystem, GemNamedTwiceIsReportedAndTheOthersStillCount) {
    Game game = Game::Headless();
    const std::string scene = SMITHY_SOURCE_DIR "/tests/fixtures/scenes/GemNamedTwice.json";
    ASSERT_EQ(game.Load(scene), "");
    ASSERT_TRUE(InventorySystem::instance);
    // The error also names the scene file, so that whoever edits the scene can find the field.
    EXPECT_TRUE(LogHas(LogLevel::Error, scene));
    EXPECT_TRUE(LogHas(LogLevel::Error, "field 'gemTypes': gem name 'Ruby' is used twice (item 2)"));
    // Comparing the whole map shows that the repeated name neither adds an entry nor doubles the
    // count: Ruby has 2, not 4, and the gems besides it are still counted.
    EXPECT_EQ(Store().gemInventory, (std::map<std::string, int32_t>{{"Ruby", 2}, {"Sapphire", 2}, {"Emerald", 2}}));
}

// Calls the store the way data does, by method name with a JSON argument, instead of through C++.
// Renaming or unbinding a method breaks this test even if the direct calls still compile.
TEST(InventorySystem, BoundOperationsReachTheStore) {
    Game game = ShopGame();
    const ClassInfo* info = ClassRegistry::Instance().Find("InventorySystem");
    ASSERT_TRUE(info);
    FieldContext ctx;
    const MethodInfo* select = info->FindMethod("SelectItem");
    ASSERT_TRUE(select);
    // check returns an error text, empty when the argument fits, and runs before invoke. Here it
    // shows that "item:Hammer" is accepted as a reference to an item kind.
    ASSERT_EQ(select->check(json("item:Hammer"), ctx), "");
    select->invoke(&Store(), json("item:Hammer"));
    EXPECT_EQ(Store().GetCurrentItem()->ID, "Hammer");
    info->FindMethod("AddScore")->invoke(&Store(), json(2000));
    // A method without parameters is invoked with a null JSON value.
    info->FindMethod("FinishCrafting")->invoke(&Store(), json());
    ASSERT_EQ(Store().GetItemCount(), 1);
    EXPECT_EQ(Store().GetItemAt(0)->DisplayName(), "Thundering Hammer");
    // These are looked up but not run; the test asks no more than that the names are bound.
    for (const char* name : {"GenerateRandomItem", "GenerateFullSet", "RemoveItem"})
        EXPECT_TRUE(info->FindMethod(name)) << name;
}

TEST(InventorySystem, FirstStoreWinsAcrossSceneLoads) {
    Game game = ShopGame();
    // Kept as a plain address for comparison, to show that each load leaves the very same object
    // in place and not an equal copy.
    InventorySystem* first = InventorySystem::instance.get();
    Fill(2);
    // Gives the store something a fresh one would not have: 2 + 3 = 5 of the first gem, next to
    // the two items. If a scene's own store took over, the counts would fall back to 2 and 0.
    Store().ChangeGemAmount(Store().gemTypes.front(), 3);
    for (const auto& entry : game.engine().sceneList().entries()) {
        const std::string& name = entry.names.front();
        ASSERT_EQ(game.Load(name), "") << name;
        // Frames run before the count, so that the object carrying the surplus store has gone by
        // the time StoresAlive looks.
        game.Frames(2);
        EXPECT_EQ(InventorySystem::instance.get(), first) << name;
        EXPECT_EQ(StoresAlive(game), 1) << name << ": the copy's object is gone";
        EXPECT_EQ(Store().GetItemCount(), 2) << name;
        EXPECT_EQ(Store().GetGemAmount(Store().gemTypes.front()), 5) << name;
        EXPECT_EQ(game.State()["persistent"]["InventorySystem"]["inventory"].size(), 2u) << name;
    }
}

TEST(InventorySystem, EverySceneStartedAloneHasTheStore) {
    // Copied on purpose: the temporary Game is destroyed at the end of this statement, and a
    // reference into its scene list would dangle.
    const auto entries = Game::Headless().engine().sceneList().entries();
    ASSERT_FALSE(entries.empty());
    for (const auto& entry : entries) {
        // A new game for each scene, so that the store has to come from that scene and cannot be
        // left over from an earlier one.
        Game game = Game::Headless();
        const std::string& name = entry.names.front();
        ASSERT_EQ(game.Load(name), "") << name;
        game.Frame();
        const json store = game.State()["persistent"]["InventorySystem"];
        ASSERT_TRUE(store.is_object()) << name;
        EXPECT_EQ(store["inventory"], json::array()) << name;
        EXPECT_EQ(store["itemType"], "item:Sword") << name;
        ASSERT_EQ(store["gemInventory"].size(), 3u) << name;
        for (const auto& [gem, count] : store["gemInventory"].items()) EXPECT_EQ(count, 2) << name << " " << gem;
        EXPECT_EQ(ErrorCount(), 0) << name;
    }
}

}  // namespace

namespace {

// The program itself, as a person would run it: the dump at the end shows both singletons.
TEST(InventorySystem, ProgramDumpOfTheShopShowsStoreAndPriceList) {
    // The process id keeps test runs going on at the same time from overwriting each other's dump.
    const std::string out = std::string(SMITHY_BINARY_DIR) + "/inventory-dump-" + std::to_string(::getpid()) + ".json";
    const std::string cmd = std::string(SMITHY_BINARY_DIR) +
                            "/app/smithy --headless --scene ShopScene --seconds 1 --dump-state " + out + " > /dev/null";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    json dump;
    ASSERT_EQ(ReadJsonFile(out, dump), "");
    std::remove(out.c_str());
    const json& store = dump["persistent"]["InventorySystem"];
    EXPECT_EQ(store["inventory"], json::array());
    // Compared with the dump's own first test item and not with a fixed name, so the check holds
    // if the list of test kinds changes.
    EXPECT_EQ(store["itemType"], store["testItems"][0]);
    for (const auto& [gem, count] : store["gemInventory"].items()) EXPECT_EQ(count, 2) << gem;
    EXPECT_EQ(store["gemInventory"].size(), store["gemTypes"].size());
    const json& ledger = dump["persistent"]["ShopManager"];
    // Equal sizes mean that each listed material name got its price entry, with none dropped or
    // merged.
    EXPECT_EQ(ledger["MaterialsData"].size(), ledger["materialsNames"].size());
    EXPECT_FALSE(ledger["MaterialsData"].empty());
}

}  // namespace
