/*
 * Runs a small scene without a window and checks the JSON that State returns for it. SetUp
 * registers the test classes and resets their static data, which would otherwise carry over
 * between tests; Start then builds a game on the fixture's assets and loads the scene.
 */
#include <gtest/gtest.h>

#include "app/Game.h"
#include "app/StateDump.h"
#include "tests/engine/core/CoreFixtures.h"

namespace {
class EngineLoop : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterCoreTestClasses();
        ProbeLog().clear();
        Keeper::instance = nullptr;
    }
    Game Start(const std::string& scene) {
        Game g = Game::Headless({.assets = assets.str()});
        auto err = g.Load(scene);
        EXPECT_EQ(err, "");
        return g;
    }
    TempAssets assets;
};

TEST_F(EngineLoop, StateDumpShowsPersistentComponentsThroughTheBindingTable) {
    assets.Scene("S", R"([{"id": 1, "name": "Keep", "components": [{"type": "Keeper", "fields": {"value": 5}},
                                                                    {"type": "Probe", "fields": {"numbers": [4]}},
                                                                    {"type": "Probe", "fields": {"label": "second"}}]}])");
    Game g = Start("S");
    // Set on the class after loading; the dump below shows it among the component's own fields.
    Probe::calls = 9;
    g.Frames(3);
    auto s = g.State();
    EXPECT_EQ(s["scene"], "S");
    EXPECT_EQ(s["frames"], 3);
    EXPECT_EQ(s["persistent"]["Keeper"]["value"], 5);
    EXPECT_EQ(s["persistent"]["Probe"]["numbers"], nlohmann::json::array({4}));
    EXPECT_EQ(s["persistent"]["Probe"]["frames"], 3);
    EXPECT_EQ(s["persistent"]["Probe"]["calls"], 9);
    EXPECT_EQ(s["persistent"]["Probe"]["other"], nullptr);
    // A second component of the same class gets a numbered key, so it does not overwrite the
    // first.
    EXPECT_EQ(s["persistent"]["Probe#2"]["label"], "second");
}
}  // namespace
