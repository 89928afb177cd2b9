// Rectangles through nested rect transforms, anchors, pivots and scale; hits on them, also
// when the window is letterboxed to odd sizes.
#include "UiFixture.h"

#include "engine/ui/UiSystem.h"

namespace {
class LayoutTest : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        SceneObject& canvas = MakeCanvas();
        SceneObject& panel = MakeElement("Panel", canvas, {0, 0}, {-200, -200});
        auto* prt = panel.GetComponent<RectTransform>();
        prt->anchorMin = {0, 0};
        prt->anchorMax = {1, 1};  // stretched, 100 in from every side
        SceneObject& corner = MakeElement("Corner", panel, {-10, -10}, {200, 100}, {1, 1});
        corner.GetComponent<RectTransform>()->pivot = {1, 1};
        SceneObject& scaled = MakeElement("Scaled", panel, {0, 0}, {400, 400});
        scaled.transform().localScale = {0.5f, 0.5f, 1};
        MakeElement("Inner", scaled, {50, 50}, {100, 100}, {0, 0});
        MakeElement("Ghost", panel, {-10, -10}, {300, 300}, {1, 1}, /*hits=*/false);
        MakeElement("Hidden", panel, {0, 0}, {1800, 1000}).SetActive(false);
        game().Frame();
    }
    Rect RectOf(const std::string& name) { return game().Find(name)->GetComponent<RectTransform>()->ReferenceRect(); }
};

TEST_F(LayoutTest, NestedAnchorsPivotsAndScalePlaceRectangles) {
    const struct {
        const char* name;
        Rect expected;
    } cases[] = {
        {"Canvas", {0, 0, 1920, 1080}},   {"Panel", {100, 100, 1720, 880}}, {"Corner", {1610, 870, 200, 100}},
        {"Scaled", {860, 440, 200, 200}}, {"Inner", {860, 440, 50, 50}},
    };
    for (const auto& c : cases) {
        const Rect r = RectOf(c.name);
        EXPECT_NEAR(r.x, c.expected.x, 0.01) << c.name;
        EXPECT_NEAR(r.y, c.expected.y, 0.01) << c.name;
        EXPECT_NEAR(r.w, c.expected.w, 0.01) << c.name;
        EXPECT_NEAR(r.h, c.expected.h, 0.01) << c.name;
    }
}

TEST_F(LayoutTest, TopmostElementThatTakesHitsIsHitAtEveryWindowSize) {
    const struct {
        Vec2 point;
        const char* hit;
    } points[] = {
        {{880, 460}, "Inner"},                             // drawn after its parent, so on top
        {{1000, 600}, "Scaled"}, {{1700, 900}, "Corner"},  // under "Ghost", which takes no hits
        {{150, 150}, "Panel"},   {{50, 50}, ""},           // the canvas itself has no picture
    };
    const struct { int w, h; } screens[] = {{1920, 1080}, {1280, 720}, {1000, 1000}, {640, 200}, {2560, 1600}};
    for (const auto& s : screens) {
        Screen::SetSize(s.w, s.h);
        for (const auto& p : points)
            EXPECT_EQ(HitName(p.point), p.hit) << s.w << "x" << s.h << " at " << p.point.x << "," << p.point.y;
        // The bars outside the letterboxed area hit nothing, even where the panel's stretch would reach.
        const Vec2 origin = Screen::ReferenceToScreen({0, 0});
        if (origin.y > 2) {
            EXPECT_EQ(game().engine().System<UiSystem>().HitTest({static_cast<float>(s.w) / 2, origin.y / 2}), nullptr);
        }
        // The screen rectangle is the reference one mapped through the letterbox.
        const Rect sr = game().Find("Corner")->GetComponent<RectTransform>()->ScreenRect();
        const Vec2 a = Screen::ReferenceToScreen({1610, 870});
        EXPECT_NEAR(sr.x, a.x, 0.01);
        EXPECT_NEAR(sr.w, 200 * Screen::ReferenceScale(), 0.01);
    }
}

TEST_F(LayoutTest, LocalPositionAddsToAnchoredPositionAndOffScreenElementsAreNotDumped) {
    SceneObject& corner = *game().Find("Corner");
    corner.transform().localPosition = {-100, -50, 0};  // what a clip keying "position" does
    const Rect r = RectOf("Corner");
    EXPECT_NEAR(r.x, 1510, 0.01);
    EXPECT_NEAR(r.y, 820, 0.01);
    EXPECT_TRUE(UiSystem::IsScreenPointOverUi(Screen::ReferenceToScreen({1600, 900})));
    EXPECT_FALSE(UiSystem::IsScreenPointOverUi(Screen::ReferenceToScreen({50, 50})));
    corner.transform().localPosition = {5000, 0, 0};
    for (const auto& e : game().Ui()) EXPECT_NE(e["name"], "Corner");
}

TEST_F(LayoutTest, SettingAReferencePositionMovesThePivotThere) {
    auto* rt = game().Find("Inner")->GetComponent<RectTransform>();
    rt->SetReferencePosition({900, 500});
    EXPECT_NEAR(rt->ReferencePosition().x, 900, 0.01);
    EXPECT_NEAR(rt->ReferencePosition().y, 500, 0.01);
}

TEST_F(LayoutTest, DisablingTheCanvasHidesItsElements) {
    EXPECT_EQ(HitName({150, 150}), "Panel");
    game().Find("Canvas")->GetComponent<Canvas>()->SetEnabled(false);
    EXPECT_EQ(HitName({150, 150}), "");
    EXPECT_TRUE(game().Ui().empty());
    game().Find("Canvas")->GetComponent<Canvas>()->SetEnabled(true);
    EXPECT_EQ(HitName({150, 150}), "Panel");
}

TEST_F(LayoutTest, HigherSortingOrderCanvasIsOnTop) {
    SceneObject& top = MakeCanvas(5);
    top.name = "Top Canvas";
    MakeElement("Cover", top, {0, 0}, {1920, 1080});
    SceneObject& under = MakeCanvas(-5);
    MakeElement("Under", under, {0, 0}, {1920, 1080});
    game().Frame();
    EXPECT_EQ(HitName({150, 150}), "Cover");
    const auto ui = game().Ui();
    ASSERT_FALSE(ui.empty());
    EXPECT_EQ(ui.back()["name"], "Cover");  // topmost last
    EXPECT_EQ(ui.front()["name"], "Canvas");
}
}  // namespace
