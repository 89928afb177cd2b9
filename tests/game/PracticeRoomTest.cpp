// The practice room: its doors, its way back, the main menu's entry prefab, and practice runs
// of the timing bar and the grindstone that leave the craft and the inventory alone.
#include <gtest/gtest.h>

#include <string>

#include "app/Game.h"
#include "engine/core/SceneObject.h"
#include "game/inventory/InventorySystem.h"
#include "game/practice/PracticeRoom.h"
#include "game/practice/PracticeRun.h"
#include "GameTestHelpers.h"

namespace {

struct DoorRow {
    const char* button;
    const char* scene;
};

// Each door gets a fresh headless game with the same seed, so nothing one game leaves behind can
// reach the next row. The trace carries the button's caption, since a failure inside the loop
// would not otherwise say which door it was.
TEST(PracticeRoom, EachDoorOpensItsGameAndBackLeavesTheRoom) {
    const DoorRow rows[] = {{"Hammer and bar", "PracticeBar"},
                            {"Colour zones", "PracticeZones"},
                            {"Grindstone", "PracticeGrindstone"},
                            {"Wheel and keys", "WheelSharpening"}};
    for (const DoorRow& r : rows) {
        SCOPED_TRACE(r.button);
        Game game = Game::Headless({.seed = 1});
        ASSERT_EQ(game.Load("PracticeRoom"), "");
        game.Frames(30);
        game.TapText(r.button);
        game.Advance(2);
        EXPECT_EQ(game.engine().loadError(), "");
        EXPECT_EQ(game.engine().sceneName(), r.scene);
        EXPECT_NE(PracticeRun::Here(), nullptr) << "every game behind the room's doors is a practice run";
    }
    Game game = Game::Headless({.seed = 1});
    ASSERT_EQ(game.Load("PracticeRoom"), "");
    game.Frames(30);
    // Copied into a string before the tap: the component belongs to the room's scene, which Back
    // leaves, so its field must not be read afterwards.
    const std::string back = game.FindComponent<PracticeRoom>()->backScene;
    game.TapText("Back");
    game.Advance(2);
    EXPECT_EQ(game.engine().sceneName(), back);
}

// Hangs the prefab under the forging scene's HUD canvas by hand, then taps it like a player. When
// instantiation returns null, the reason left in `why` becomes the failure message.
TEST(PracticeRoom, TheMenusEntryPrefabOpensTheRoom) {
    Game game = Game::Headless({.seed = 1});
    ASSERT_EQ(game.Load("ForgingScene"), "");
    game.Frame();
    std::string why;
    SceneObject* canvas = game.Find("HUD Canvas");
    ASSERT_NE(canvas, nullptr);
    ASSERT_NE(game.engine().InstantiatePrefab("prefabs/PracticeEntry", &canvas->transform(), &why), nullptr) << why;
    game.Frames(10);
    game.TapText("Practice");
    game.Advance(2);
    EXPECT_EQ(game.engine().sceneName(), "PracticeRoom");
}

TEST(PracticeRuns, TheTimingBarInPracticeAddsNothingToTheCraft) {
    Game game = Game::Headless({.seed = 1});
    ASSERT_EQ(game.Load("PracticeBar"), "");
    game.Frame();
    InventorySystem* store = InventorySystem::instance.get();
    // A marker value: a practice run that wrote its own result into the craft would replace the
    // 77.
    store->itemScore = 77;
    const int items = store->GetItemCount();
    for (int i = 0; i < 5; ++i) {
        game.Advance(0.7);
        game.PressKey(Key::Space);
    }
    game.Advance(3);
    EXPECT_EQ(store->itemScore, 77);
    game.TapText("Continue");
    game.Advance(2);
    EXPECT_EQ(game.engine().sceneName(), "PracticeRoom");
    // Checked again after Continue, because a score could also be written on the way out of the
    // run. The same store pointer is read here, so the test relies on the inventory outliving the
    // change of scene.
    EXPECT_EQ(store->itemScore, 77);
    EXPECT_EQ(store->GetItemCount(), items);
}

TEST(PracticeRuns, TheGrindstoneInPracticeFinishesNothingAndSaysWhereItGoes) {
    Game game = Game::Headless({.seed = 1});
    ASSERT_EQ(game.Load("PracticeGrindstone"), "");
    game.Frames(5);
    InventorySystem* store = InventorySystem::instance.get();
    store->itemScore = 77;
    const int items = store->GetItemCount();
    game.TapText("Start");
    game.Advance(16);
    EXPECT_EQ(store->itemScore, 77);
    EXPECT_EQ(store->GetItemCount(), items);
    // Empties the log, so that the check below sees just what the button's tap and the change of
    // scene write, not warnings from loading or from the run.
    Log::Clear();
    game.TapText("Back to practice");
    game.Advance(2);
    EXPECT_FALSE(LogHas(LogLevel::Warning, "found nothing"));
    EXPECT_EQ(game.engine().sceneName(), "PracticeRoom");
    EXPECT_EQ(store->GetItemCount(), items);
}

}  // namespace
