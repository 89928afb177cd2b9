// The screen dump on the real scenes: world pictures are listed with whether a collider takes
// touches, what is hidden before the first drawn frame is not, and scripts find an object whose
// picture is a child.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "app/Game.h"
#include "engine/core/BoundCall.h"
#include "engine/core/SceneObject.h"
#include "engine/services/Services.h"
#include "engine/ui/TextLabel.h"
#include "game/sharpening/TouchAndDrag.h"

namespace {
const nlohmann::json* EntryAt(const nlohmann::json& ui, const std::string& path) {
    for (const auto& e : ui)
        if (e["path"] == path) return &e;
    return nullptr;
}

TEST(ScreenDump, ListsTheGrindstonesWorldPicturesBehindTheUi) {
    Game game = Game::Headless({.seed = 3});
    ASSERT_EQ(game.Load("SharpeningV2"), "");
    game.Frames(2);  // the blade's model is made in the first frame and listed from the next
    const auto ui = game.Ui();
    const struct {
        const char* path;
        bool takesTouches;
    } cases[] = {
        {"Grindstone", false},  // its collider is a trigger: contacts, not touches
        {"Background", false},
    };
    for (const auto& c : cases) {
        const auto* e = EntryAt(ui, c.path);
        ASSERT_NE(e, nullptr) << c.path;
        EXPECT_EQ((*e)["world"], true) << c.path;
        EXPECT_EQ((*e)["takesTouches"], c.takesTouches) << c.path;
        EXPECT_EQ((*e)["rect"].size(), 4u);
        EXPECT_GT((*e)["rect"][2].get<double>(), 0) << c.path;
    }
    // The blade's picture is a child of the object with the collider; that collider takes it.
    const auto blade = std::find_if(ui.begin(), ui.end(), [](const auto& e) {
        return e.value("world", false) && e["path"].template get<std::string>().starts_with("Blade/");
    });
    ASSERT_NE(blade, ui.end());
    EXPECT_EQ((*blade)["takesTouches"], true);
    // Drawn first, so listed first: every world entry comes before every UI entry.
    bool uiSeen = false;
    for (const auto& e : ui) {
        if (!e.value("world", false)) uiSeen = true;
        else EXPECT_FALSE(uiSeen) << e["path"] << " is listed after a UI element";
        EXPECT_TRUE(e.contains("name") && e.contains("text") && e.contains("interactable") && e.contains("takesHits"));
    }
}

TEST(ScreenDump, TapObjectAndDragFindTheBladeThroughItsPicture) {
    Game game = Game::Headless({.seed = 3});
    ASSERT_EQ(game.Load("SharpeningV2"), "");
    game.Frame();
    auto* blade = game.Find("Blade")->GetComponent<TouchAndDrag>();
    ASSERT_NE(blade, nullptr);
    const size_t logged = game.log().size();
    game.TapObject("Blade");
    bool grabbed = false;
    for (int i = 0; i < 4; ++i) {
        game.Frame();
        grabbed = grabbed || blade->dragging;
    }
    EXPECT_TRUE(grabbed) << "the tap landed on the blade's collider";
    for (size_t i = logged; i < game.log().size(); ++i)
        EXPECT_EQ(game.log()[i].text.find("found no object"), std::string::npos);

    const float stoneX = game.Find("Grindstone")->transform().position().x;
    const float startX = blade->transform().position().x;
    game.Drag("Blade", "Grindstone");
    float closest = std::abs(startX - stoneX);
    for (int i = 0; i < 30; ++i) {
        game.Frame();
        closest = std::min(closest, std::abs(blade->transform().position().x - stoneX));
    }
    EXPECT_LT(closest, 0.5f * std::abs(startX - stoneX)) << "the drag carried the blade to the stone";
}

TEST(ScreenDump, TheForgesHiddenResultsPanelIsNotListedUntilShown) {
    Game game = Game::Headless({.seed = 3});
    ASSERT_EQ(game.Load("ForgingScene"), "");
    const char* next = "Results Canvas/Results Panel/Next Button";
    // Before its first frame nothing of the scene has been drawn; in it, the panel is hidden.
    EXPECT_EQ(EntryAt(game.Ui(), next), nullptr);
    game.Frame();
    auto ui = game.Ui();
    EXPECT_EQ(EntryAt(ui, next), nullptr);
    ASSERT_NE(EntryAt(ui, "Pause Menu/Pause Button"), nullptr);
    EXPECT_EQ((*EntryAt(ui, "Pause Menu/Pause Button"))["interactable"], true);
    InvokeOperation(*game.Find("Forge"), "ForgingScript", "ShowForgingResults", nullptr);
    game.Frame();
    ui = game.Ui();
    ASSERT_NE(EntryAt(ui, next), nullptr);
    EXPECT_EQ((*EntryAt(ui, next))["interactable"], true);
}

TEST(ScreenDump, LocalizedLabelsFollowTheLanguageWithoutAFrame) {
    Game game = Game::Headless({.seed = 3});
    ASSERT_EQ(game.Load("ForgingScene"), "");
    game.Frames(2);  // the texts load in a later frame
    auto* title = game.Find("Title")->GetComponent<TextLabel>();
    ASSERT_EQ(title->text, "The Forge");
    ASSERT_TRUE(Services::Localization().Select("de"));
    EXPECT_EQ(title->text, "Die Schmiede");
    // A key set through the binding table, as a scene or a clip does.
    Component* localized = game.Find("Title")->GetComponent(std::string_view("LocalizedLabel"));
    ASSERT_NE(localized, nullptr);
    const FieldInfo* key = localized->classInfo()->FindField("key");
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->read(localized, "continue", FieldContext{}), "");
    EXPECT_EQ(title->text, "Weiter");
    game.Frame();
    EXPECT_EQ(EntryAt(game.Ui(), "HUD Canvas/Title")->at("text"), "Weiter");
}
}  // namespace
