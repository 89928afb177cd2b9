// tests/scripts/tour.txt, played on the real scenes from the main menu: it reaches every scene
// of the scene list but the UI gallery (and scenes still marked as placeholders) by taps on what
// the screen shows and the keys a game asks for, leaves each one again and ends where it began.
// The raid chance is set to 1, as the command line's --set does, so that the tour's one sale
// brings the raid instead of leaving it to the seed.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>

#include "app/FieldOverrides.h"
#include "app/Game.h"
#include "engine/services/Services.h"
#include "game/inventory/CraftedItem.h"
#include "game/inventory/InventorySystem.h"
#include "game/shop/ShopManager.h"

namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

json Read(const fs::path& p) {
    std::ifstream in(p);
    return json::parse(in, nullptr, false);
}

std::string Text(const fs::path& p) {
    std::stringstream s;
    s << std::ifstream(p).rdbuf();
    return s.str();
}

// The scenes a player can reach: the list's own names, but the widget gallery and the scenes
// whose file still says it is a placeholder.
std::set<std::string> ReachableScenes() {
    const fs::path scenes = fs::path(SMITHY_SOURCE_DIR) / "assets/scenes";
    const json list = Read(scenes / "scenes.json");
    std::set<std::string> out;
    for (const json& e : list["scenes"]) {
        const std::string name = e["names"][0];
        const json file = Read(scenes / e["file"].get<std::string>());
        if (name == "UiGallery" || file.value("comment", "").starts_with("placeholder")) continue;
        out.insert(name);
    }
    return out;
}

TEST(TourScript, VisitsEverySceneAPlayerCanReachAndComesBack) {
    Game game = Game::Headless({.seed = 3});
    ASSERT_EQ(game.Load("MainMenu"), "");
    ASSERT_EQ(ApplyFieldOverride(game.engine(), {"ShopManager", "robberyChance", "1"}), "");
    ASSERT_EQ(game.PlayScript(Text(fs::path(SMITHY_SOURCE_DIR) / "tests/scripts/tour.txt")), "");
    std::set<std::string> visited;
    std::string last;
    std::vector<std::string> path;
    for (int frame = 0; frame < 480 * 60; ++frame) {
        game.Frame();
        ASSERT_EQ(game.engine().loadError(), "");
        const std::string& now = game.engine().sceneName();
        visited.insert(now);
        if (now != last) path.push_back(now), last = now;
    }
    std::string route;
    for (const auto& s : path) route += s + " > ";
    EXPECT_EQ(visited, ReachableScenes()) << route;
    EXPECT_EQ(path.front(), "MainMenu") << route;
    EXPECT_EQ(path.back(), "MainMenu") << route;
    EXPECT_EQ(Services::Localization().selectedIndex(), 1) << "English again, as the tour left it";
    for (const auto& e : game.log()) {
        EXPECT_EQ(e.text.find("found no"), std::string::npos) << e.text;
        EXPECT_NE(e.level, LogLevel::Error) << e.text;
    }
    // Of the two crafts (the shield from the bar, the dagger from the zones), saved before the
    // main menu and continued from there, the shield went to Sir Bramble: the dagger is left.
    InventorySystem* store = InventorySystem::instance.get();
    ASSERT_NE(store, nullptr);
    ASSERT_EQ(store->GetItemCount(), 1);
    EXPECT_EQ(store->inventory[0]->data->ID, "Dagger");
    // The season as the summary showed it: one sale, the raid it brought (lost, no move made),
    // and all eight days played.
    ShopManager* ledger = ShopManager::instance.get();
    ASSERT_NE(ledger, nullptr);
    EXPECT_EQ(ledger->itemsSoldCount, 1);
    EXPECT_EQ(ledger->bestSaleItem, "Shield");
    EXPECT_EQ(ledger->raidsLost, 1);
    EXPECT_EQ(ledger->raidsWon, 0);
    EXPECT_EQ(ledger->day, 8);
    EXPECT_TRUE(ledger->seasonOver);
}

}  // namespace
