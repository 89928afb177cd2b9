// Every scene, on a tablet (4:3), the reference screen (16:9) and a long phone (21:9): every
// control a player presses or reads lies inside the screen, and no two of them overlap; also in
// the panels a player opens (pause, settings, the shop's panels, results).
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/Game.h"
#include "engine/core/Input.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/UiSystem.h"
#include "game/inventory/InventorySystem.h"
#include "game/robbery/InputSequenceManager.h"
#include "game/sharpening/SharpeningV2.h"
#include "game/shop/ForgeChooser.h"

namespace {
struct Element {
    std::string path;
    std::string text;
    Rect rect;
    bool control = false;  // pressed (a button, slider, field) or read (a text)
};

std::string PathOf(const SceneObject& o) {
    std::string p = o.name;
    for (const Transform* t = o.transform().parent(); t; t = t->parent()) p = t->gameObject().name + "/" + p;
    return p;
}

// Where a label's letters are (its box is often larger than what it shows).
std::optional<Rect> InkOf(const TextLabel& l, const RectTransform& rt, const Rect& r) {
    const TextLayout& lay = l.layout();
    const Vec2 size = rt.size();
    const float kx = size.x > 0 ? r.w / size.x : 1, ky = size.y > 0 ? r.h / size.y : 1;
    std::optional<Rect> ink;
    int shown = 0;
    for (const PlacedGlyph& g : lay.glyphs) {
        if (l.maxVisibleCharacters >= 0 && shown++ >= l.maxVisibleCharacters) break;
        if (!g.glyph || g.quad.w <= 0 || g.quad.h <= 0) continue;
        const Rect q{r.x + g.quad.x * kx, r.y + g.quad.y * ky, g.quad.w * kx, g.quad.h * ky};
        if (!ink) ink = q;
        const float x0 = std::min(ink->x, q.x), y0 = std::min(ink->y, q.y);
        const float x1 = std::max(ink->x + ink->w, q.x + q.w), y1 = std::max(ink->y + ink->h, q.y + q.h);
        ink = Rect{x0, y0, x1 - x0, y1 - y0};
    }
    return ink;
}

// What the screen shows, in drawing order: pictures and panels, buttons, sliders and fields that
// take presses now, and the letters of every label.
std::vector<Element> Elements(Engine& engine) {
    std::vector<Element> out;
    const Rect screen = Screen::ReferenceRect();
    for (Canvas* c : engine.System<UiSystem>().CanvasesShown()) {
        UiSystem::ForEachElementWithRect(*c, [&](SceneObject& o, RectTransform* rt, const Rect& r) {
            if (!rt || o.GetComponent<Canvas>() || r.w <= 0 || r.h <= 0) return;
            if (r.x >= screen.w || r.y >= screen.h || r.x + r.w <= 0 || r.y + r.h <= 0) return;  // put away
            Element e{PathOf(o), "", r};
            auto takes = [](const auto* w) { return w && w->interactable && w->isActiveAndEnabled(); };
            e.control = takes(o.GetComponent<Button>()) || takes(o.GetComponent<Slider>()) ||
                        takes(o.GetComponent<InputField>());
            if (auto* l = o.GetComponent<TextLabel>(); l && l->isActiveAndEnabled() && l->color.a > 0) {
                if (auto ink = InkOf(*l, *rt, r)) {
                    e.text = l->layout().plain;
                    if (!e.control) e.rect = *ink;
                    e.control = true;
                }
            }
            out.push_back(e);
        });
    }
    return out;
}

bool Within(const std::string& inner, const std::string& outer) { return inner.starts_with(outer + "/"); }

Rect Intersection(const Rect& a, const Rect& b) {
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

bool Covers(const Rect& outer, const Rect& inner) {
    constexpr float kSlack = 1;
    return inner.x >= outer.x - kSlack && inner.y >= outer.y - kSlack && inner.x + inner.w <= outer.x + outer.w + kSlack &&
           inner.y + inner.h <= outer.y + outer.h + kSlack;
}

// The problems of one screen: controls that reach past its edges, and pairs that overlap. A
// control inside another (a button's label) is not an overlap, nor is a control drawn on a panel
// of its own that covers the one beneath there (a popup over the shop).
std::vector<std::string> Problems(const std::vector<Element>& all, float width) {
    std::vector<std::string> out;
    const Rect screen{0, 0, width, Screen::kReferenceHeight};
    for (const Element& e : all)
        if (e.control && !Covers(screen, e.rect)) out.push_back("cut off: " + e.path);
    constexpr float kTouching = 2;  // rectangles that only meet at an edge
    for (size_t i = 0; i < all.size(); ++i) {
        if (!all[i].control) continue;
        for (size_t j = i + 1; j < all.size(); ++j) {
            const Element &a = all[i], &b = all[j];  // b is drawn over a
            if (!b.control || Within(a.path, b.path) || Within(b.path, a.path)) continue;
            const Rect both = Intersection(a.rect, b.rect);
            if (both.w <= kTouching || both.h <= kTouching) continue;
            bool onItsOwnPanel = false;
            for (size_t k = i + 1; k < all.size() && !onItsOwnPanel; ++k)
                onItsOwnPanel = Within(b.path, all[k].path) && !Within(a.path, all[k].path) && Covers(all[k].rect, both);
            if (!onItsOwnPanel) out.push_back("overlap: " + a.path + " and " + b.path);
        }
    }
    return out;
}

struct Shape {
    int w, h;
};
constexpr Shape kShapes[] = {{1440, 1080}, {1920, 1080}, {2520, 1080}};

class ScreenFit : public ::testing::TestWithParam<const char*> {};

TEST_P(ScreenFit, EveryControlIsOnScreenAndNoneOverlap) {
    for (const Shape s : kShapes) {
        Game game = Game::Headless({.seed = 1});
        Screen::SetSize(s.w, s.h);
        ASSERT_EQ(game.Load(GetParam()), "");
        game.Advance(3);  // the scene's openings are over
        ASSERT_FLOAT_EQ(Screen::ReferenceWidth(), static_cast<float>(s.w));
        const auto elements = Elements(game.engine());
        EXPECT_GT(std::count_if(elements.begin(), elements.end(), [](const Element& e) { return e.control; }), 0);
        std::ostringstream problems;
        for (const std::string& p : Problems(elements, Screen::ReferenceWidth())) problems << "\n  " << p;
        EXPECT_EQ(problems.str(), "") << GetParam() << " at " << s.w << "x" << s.h;
    }
}

INSTANTIATE_TEST_SUITE_P(EveryScene, ScreenFit,
                         ::testing::Values("MainMenu", "ShopScene", "ForgingScene", "SharpeningV2", "RobberyScene",
                                           "NewspaperScene", "SeasonSummary", "ZoneForgingScene", "WheelSharpening",
                                           "PracticeRoom", "UiGallery"),
                         [](const auto& info) { return std::string(info.param); });

std::string ProblemsNow(Game& game) {
    std::ostringstream problems;
    for (const std::string& p : Problems(Elements(game.engine()), Screen::ReferenceWidth())) problems << "\n  " << p;
    return problems.str();
}

// A panel as a player opens it, from the scene's opening state.
struct Opened {
    const char* name;
    const char* scene;
    std::function<void(Game&)> open;
    const char* shown;  // an object on the screen once the panel is open
};

const Opened kPanels[] = {
    {"StartMenu", "MainMenu", [](Game& g) { g.TapText("Allow"); }, "Settings Button"},
    {"Settings", "MainMenu",
     [](Game& g) {
         g.TapText("Allow");  // a first start asks first
         g.Advance(0.5);
         g.TapObject("Settings Button");
     },
     "Settings Panel"},
    {"Pause", "ShopScene", [](Game& g) { g.TapObject("Pause Button"); }, "Menu Box"},
    {"Materials", "ShopScene", [](Game& g) { g.TapText("Materials"); }, "Materials Panel"},
    {"Inventory", "ShopScene", [](Game& g) { g.TapText("Inventory"); }, "Inventory Panel"},
    {"GemPanel", "ShopScene",
     [](Game& g) {
         InventorySystem::instance->GenerateRandomItem();
         g.TapText("Inventory");
         g.Advance(1);
         g.TapObject("Item Slot 1");
         g.Advance(0.5);
         g.TapText("Set Gem");
     },
     "Ruby Row"},
    {"CraftConfirmation", "ShopScene", [](Game& g) { g.TapText("Sword"); }, "Confirmation Panel"},
    {"Notebook", "ShopScene", [](Game& g) { g.TapObject("Notebook Button"); }, "Notebook Profile"},
    {"ForgeChoice", "ShopScene", [](Game& g) { g.FindComponent<ForgeChooser>()->Open(); }, "Chooser Box"},
    {"PauseInTheForge", "ForgingScene", [](Game& g) { g.TapObject("Pause Button"); }, "Menu Box"},
    {"ForgeResults", "ForgingScene", [](Game& g) { g.PressKey(Key::P); }, "Results Panel"},
    {"ZoneForgeResults", "ZoneForgingScene",
     [](Game& g) {
         g.TapText("Start");
         for (int i = 0; i < 5; ++i) {
             g.Advance(0.3);
             g.PressKey(Key::Space);
         }
     },
     "Results Panel"},
    {"GrindstoneResults", "SharpeningV2",
     [](Game& g) {
         auto* sharp = g.FindComponent<SharpeningV2>();
         sharp->StartGame();
         sharp->EndGame();
     },
     "Results Panel"},
    {"RaidWon", "RobberyScene", [](Game& g) { g.FindComponent<InputSequenceManager>()->WinGame(); }, "Win Screen Panel"},
    {"RaidLost", "RobberyScene", [](Game& g) { g.FindComponent<InputSequenceManager>()->LoseGame(); },
     "Lose Screen Panel"},
};

void PrintTo(const Opened& c, std::ostream* os) { *os << c.name << " in " << c.scene; }

class PanelFit : public ::testing::TestWithParam<Opened> {};

// The panel is opened once, at the reference width, and the screen then takes each shape: the
// layout follows the screen every frame, so one opening serves the three.
TEST_P(PanelFit, EveryControlIsOnScreenAndNoneOverlap) {
    const Opened& c = GetParam();
    Game game = Game::Headless({.seed = 1});
    Screen::SetSize(1920, 1080);
    ASSERT_EQ(game.Load(c.scene), "");
    game.Advance(3);
    c.open(game);
    game.Advance(2.5);  // its opening animation is over
    const auto now = Elements(game.engine());
    ASSERT_TRUE(std::any_of(now.begin(), now.end(),
                            [&](const Element& e) { return e.path.ends_with(std::string("/") + c.shown); }))
        << c.shown << " is not on the screen";
    for (const Shape s : kShapes) {
        Screen::SetSize(s.w, s.h);
        game.Frames(2);
        ASSERT_FLOAT_EQ(Screen::ReferenceWidth(), static_cast<float>(s.w));
        EXPECT_EQ(ProblemsNow(game), "") << c.name << " at " << s.w << "x" << s.h;
    }
    Screen::SetSize(1920, 1080);
}

INSTANTIATE_TEST_SUITE_P(EveryPanel, PanelFit, ::testing::ValuesIn(kPanels),
                         [](const auto& info) { return std::string(info.param.name); });

// The checker itself, on rectangles made to the purpose.
TEST(ScreenFitCheck, FindsCutOffAndOverlappingControlsButNotLabelsInTheirButtonsOrPopups) {
    const std::vector<Element> elements = {
        {"Bar/Money", "30", {10, 10, 200, 50}, true},
        {"Bar/Day", "Day 1", {150, 10, 200, 50}, true},              // overlaps the money
        {"Bar/Pause", "", {1900, 1000, 100, 100}, true},             // past the right edge of 1920
        {"Shop/Buy", "Buy", {500, 500, 300, 80}, true},
        {"Shop/Buy/Label", "Buy", {500, 505, 300, 80}, true},         // inside its button
        {"Popup/Panel", "", {400, 400, 600, 300}, false},             // drawn over the shop
        {"Popup/Panel/Title", "Welcome", {450, 520, 500, 70}, true},  // over "Buy", on its own panel
        {"Hint", "Tap", {900, 500, 200, 60}, true},                   // half off the popup's panel
        {"Cover", "", {0, 0, 1920, 1080}, false},                     // a fade drawn over everything
    };
    const auto p = Problems(elements, 1920);
    const std::vector<std::string> want = {"cut off: Bar/Pause", "overlap: Bar/Money and Bar/Day",
                                           "overlap: Popup/Panel/Title and Hint"};
    EXPECT_EQ(p, want);
}
}  // namespace
