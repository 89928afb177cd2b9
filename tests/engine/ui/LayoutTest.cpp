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
    const struct { int w, h; } screens[] = {{1920, 1080}, {1280, 720}, {1000, 1000}, {640, 200}, {2560, 1600},
                                            {2520, 1080}, {1440, 1080}, {915, 412}};
    for (const auto& s : screens) {
        Screen::SetSize(s.w, s.h);
        game().Frame();
        // The panel stretches with the layout's width; its corner keeps to the right edge and the
        // scaled box to the centre.
        const float W = Screen::ReferenceWidth();
        const struct {
            Vec2 point;
            const char* hit;
        } points[] = {
            {{W / 2 - 80, 460}, "Inner"},                                  // drawn after its parent, so on top
            {{W / 2 + 40, 600}, "Scaled"}, {{W - 220, 900}, "Corner"},  // under "Ghost", which takes no hits
            {{150, 150}, "Panel"},         {{50, 50}, ""},                // the canvas itself has no picture
        };
        for (const auto& p : points)
            EXPECT_EQ(HitName(p.point), p.hit) << s.w << "x" << s.h << " at " << p.point.x << "," << p.point.y;
        // The bars outside the layout hit nothing, even where the panel's stretch would reach.
        const Vec2 origin = Screen::ReferenceToScreen({0, 0});
        auto& ui = game().engine().System<UiSystem>();
        if (origin.y > 2) {
            EXPECT_EQ(ui.HitTest({static_cast<float>(s.w) / 2, origin.y / 2}), nullptr);
        }
        if (origin.x > 2) {
            EXPECT_EQ(ui.HitTest({origin.x / 2, static_cast<float>(s.h) / 2}), nullptr);
        }
        // The screen rectangle is the reference one mapped onto the screen.
        const Rect sr = game().Find("Corner")->GetComponent<RectTransform>()->ScreenRect();
        const Vec2 a = Screen::ReferenceToScreen({W - 310, 870});
        EXPECT_NEAR(sr.x, a.x, 0.01) << s.w << "x" << s.h;
        EXPECT_NEAR(sr.w, 200 * Screen::ReferenceScale(), 0.01);
    }
    // 640 x 200 and 1000 x 1000 lie beyond the two shapes, so both kinds of bar were seen.
    Screen::SetSize(640, 200);
    EXPECT_GT(Screen::ReferenceToScreen({0, 0}).x, 2);
    Screen::SetSize(1000, 1000);
    EXPECT_GT(Screen::ReferenceToScreen({0, 0}).y, 2);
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

namespace {
// A phone with a notch on the left and a home bar below: what stays clear of them and what
// reaches the screen's edges anyway.
class SafeAreaLayoutTest : public UiFixture {
protected:
    void TearDown() override {
        Screen::SetSafeArea({});
        UiFixture::TearDown();
    }
    static void Stretch(SceneObject& o, Vec2 min, Vec2 max) {
        auto* rt = o.GetComponent<RectTransform>();
        rt->anchorMin = min;
        rt->anchorMax = max;
        rt->sizeDelta = {0, 0};
    }
    static Rect RectOf(SceneObject& o) { return o.GetComponent<RectTransform>()->ReferenceRect(); }
};

TEST_F(SafeAreaLayoutTest, ControlsAndTextKeepOutOfTheInsetsWhileBackdropsReachTheEdges) {
    SceneObject& canvas = MakeCanvas();
    SceneObject& backdrop = MakeElement("Backdrop", canvas, {0, 0}, {0, 0});
    Stretch(backdrop, {0, 0}, {1, 1});
    SceneObject& cover = MakeElement("Cover", canvas, {0, 0}, {0, 0});  // a full-screen panel
    Stretch(cover, {0, 0}, {1, 1});
    SceneObject& back = MakeElement("Back", cover, {40, -40}, {200, 100}, {0, 1});  // top left
    back.GetComponent<RectTransform>()->pivot = {0, 1};
    SceneObject& pause = MakeElement("Pause", canvas, {-20, -20}, {100, 100}, {1, 1});  // top right
    pause.GetComponent<RectTransform>()->pivot = {1, 1};
    SceneObject& hint = engine().CreateObject("Hint", &canvas.transform());  // text stretched along the bottom
    auto& hrt = hint.AddComponent<RectTransform>();
    hrt.anchorMin = {0, 0};
    hrt.anchorMax = {1, 0};
    hrt.pivot = {0.5f, 0};
    hrt.sizeDelta = {0, 60};
    hint.AddComponent<TextLabel>().text = "Tap to strike";
    SceneObject& dialog = MakeElement("Dialog", canvas, {0, 0}, {800, 400});  // centred: untouched
    SceneObject& ok = MakeElement("Ok", dialog, {0, 20}, {200, 80}, {0.5f, 0});

    Screen::SetSize(1830, 824);
    game().Frame();
    const float W = Screen::ReferenceWidth();
    const Rect before[] = {RectOf(back), RectOf(pause), RectOf(hint), RectOf(dialog), RectOf(ok)};

    Screen::SetSafeArea({94, 30, 0, 42});
    game().Frame();
    const Insets in = Screen::SafeAreaInsets();
    ASSERT_GT(in.left, 100);
    // Pictures stretched across the screen still cover all of it.
    for (SceneObject* o : {&backdrop, &cover}) {
        const Rect r = RectOf(*o);
        EXPECT_NEAR(r.x, 0, 0.01) << o->name;
        EXPECT_NEAR(r.w, W, 0.01) << o->name;
        EXPECT_NEAR(r.h, 1080, 0.01) << o->name;
    }
    // Controls at a side move in by that side's inset, as far as it reaches and no further.
    EXPECT_NEAR(RectOf(back).x, before[0].x + in.left, 0.01);
    EXPECT_NEAR(RectOf(back).y, before[0].y, 0.01);
    EXPECT_NEAR(RectOf(pause).x, before[1].x - in.right, 0.01);
    // Text stretched along the bottom sits above the home bar, between the side insets.
    const Rect h = RectOf(hint);
    EXPECT_NEAR(h.x, in.left, 0.01);
    EXPECT_NEAR(h.x + h.w, W - in.right, 0.01);
    EXPECT_NEAR(h.y, in.bottom, 0.01);
    // What lies away from the edges does not move.
    EXPECT_EQ(RectOf(dialog), before[3]);
    EXPECT_EQ(RectOf(ok), before[4]);
    // A finger finds the moved control where it is drawn.
    const Rect p = RectOf(pause);
    EXPECT_EQ(HitName(p.Center()), "Pause");
}
}  // namespace

namespace {
class ShrinkToFitTest : public UiFixture {};

// A row made for 16:9 keeps its size on wider screens and shrinks evenly, children and hits
// included, on narrower ones.
TEST_F(ShrinkToFitTest, ARowShrinksToItsParentsWidthOnlyWhenItIsNarrower) {
    SceneObject& canvas = MakeCanvas();
    SceneObject& row = MakeElement("Row", canvas, {0, 0}, {1760, 400});
    row.GetComponent<RectTransform>()->shrinkToFit = true;
    SceneObject& card = MakeElement("Card", row, {680, 0}, {300, 380});
    const struct {
        int w, h;
        float k;  // the expected shrink
    } cases[] = {{1920, 1080, 1}, {2520, 1080, 1}, {1440, 1080, 1440.0f / 1760}, {1024, 768, 1440.0f / 1760}};
    for (const auto& c : cases) {
        Screen::SetSize(c.w, c.h);
        game().Frame();
        const float W = Screen::ReferenceWidth();
        const Rect r = row.GetComponent<RectTransform>()->ReferenceRect();
        EXPECT_NEAR(r.w, 1760 * c.k, 0.01) << c.w << "x" << c.h;
        EXPECT_NEAR(r.x + r.w / 2, W / 2, 0.01) << c.w << "x" << c.h;
        const Rect k = card.GetComponent<RectTransform>()->ReferenceRect();
        EXPECT_NEAR(k.w, 300 * c.k, 0.01) << c.w << "x" << c.h;
        EXPECT_NEAR(k.x + k.w / 2, W / 2 + 680 * c.k, 0.01) << c.w << "x" << c.h;
        EXPECT_LE(k.x + k.w, W);
        EXPECT_EQ(HitName(k.Center()), "Card") << c.w << "x" << c.h;
        // The walk that draws agrees with the rectangle asked of the element.
        bool seen = false;
        UiSystem::ForEachElementWithRect(*canvas.GetComponent<Canvas>(), [&](SceneObject& o, RectTransform*, const Rect& drawn) {
            if (&o != &card) return;
            seen = true;
            EXPECT_NEAR(drawn.x, k.x, 0.01);
            EXPECT_NEAR(drawn.w, k.w, 0.01);
        });
        EXPECT_TRUE(seen);
    }
}
}  // namespace
