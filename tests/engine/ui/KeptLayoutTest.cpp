// An element's parent element, canvas and rectangle are kept between frames: after the trees
// change mid-scene (an element moved under another canvas, a RectTransform or a Canvas coming
// or going, objects shown and hidden, anchors changed), every answer is the one a freshly made
// element in the same place gives, and the pointer finds the element where it now is.
#include "UiFixture.h"

#include <functional>

#include "engine/ui/UiSystem.h"

namespace {
class KeptLayoutTest : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        SceneObject& left = MakeCanvas(0);
        left.name = "Left";
        SceneObject& panelA = MakeElement("PanelA", left, {-500, 0}, {600, 800});
        MakeElement("Moved", panelA, {50, -40}, {200, 100}, {0, 1});
        SceneObject& right = MakeCanvas(1);
        right.name = "Right";
        SceneObject& panelB = MakeElement("PanelB", right, {400, 100}, {800, 600});
        panelB.transform().localScale = {0.5f, 0.75f, 1};
        SceneObject& wrapper = MakeElement("Wrapper", panelB, {100, 50}, {400, 300}, {0, 0});
        MakeElement("Inside", wrapper, {20, 10}, {100, 60}, {1, 1});
        game().Frame();
        // Every answer is worked out once before the change, so a kept one would show.
        for (const char* n : {"Moved", "Inside", "Wrapper"}) RectOf(n);
    }
    RectTransform& Rt(const std::string& name) { return *game().Find(name)->GetComponent<RectTransform>(); }
    Rect RectOf(const std::string& name) { return Rt(name).ReferenceRect(); }
    // A new element with the settings of `like`, under `parent`: it has never been asked anything.
    RectTransform& Twin(const RectTransform& like, SceneObject& parent) {
        SceneObject& o = engine().CreateObject("Twin", &parent.transform());
        auto& rt = o.AddComponent<RectTransform>();
        rt.anchorMin = like.anchorMin;
        rt.anchorMax = like.anchorMax;
        rt.pivot = like.pivot;
        rt.anchoredPosition = like.anchoredPosition;
        rt.sizeDelta = like.sizeDelta;
        rt.shrinkToFit = like.shrinkToFit;
        o.transform().localPosition = like.gameObject().transform().localPosition;
        o.transform().localScale = like.gameObject().transform().localScale;
        return rt;
    }
    static void ExpectSame(const RectTransform& a, const RectTransform& b, const char* what) {
        EXPECT_EQ(a.ReferenceRect(), b.ReferenceRect()) << what;
        EXPECT_EQ(a.size(), b.size()) << what;
        EXPECT_EQ(a.cumulativeScale(), b.cumulativeScale()) << what;
        EXPECT_EQ(a.ParentReferenceRect(), b.ParentReferenceRect()) << what;
        EXPECT_EQ(a.canvas(), b.canvas()) << what;
    }
};

TEST_F(KeptLayoutTest, AnElementMovedUnderAnotherCanvasMeasuresFromItsNewParent) {
    RectTransform& moved = Rt("Moved");
    const Rect before = moved.ReferenceRect();
    EXPECT_EQ(moved.canvas(), game().Find("Left")->GetComponent<Canvas>());
    ASSERT_TRUE(moved.gameObject().transform().SetParent(&game().Find("PanelB")->transform(), false));
    RectTransform& twin = Twin(moved, *game().Find("PanelB"));
    ExpectSame(moved, twin, "under PanelB");
    EXPECT_EQ(twin.parentElement(), moved.parentElement());
    EXPECT_EQ(moved.canvas(), game().Find("Right")->GetComponent<Canvas>());
    EXPECT_EQ(moved.parentElement(), &Rt("PanelB"));
    EXPECT_NE(moved.ReferenceRect(), before);
    engine().Destroy(twin.gameObject());
    // Hit where it now is: PanelB is scaled, so the rectangle shrank with it.
    game().Frame();
    const Rect now = moved.ReferenceRect();
    EXPECT_NEAR(now.w, 200 * 0.5f, 1e-3);
    EXPECT_NEAR(now.h, 100 * 0.75f, 1e-3);
    EXPECT_EQ(HitName({now.x + now.w / 2, now.y + now.h / 2}), "Moved");
    EXPECT_NE(HitName({before.x + before.w / 2, before.y + before.h / 2}), "Moved");
}

TEST_F(KeptLayoutTest, TheParentElementFollowsRectTransformsAndCanvasesComingAndGoing) {
    RectTransform& inside = Rt("Inside");
    EXPECT_EQ(inside.parentElement(), &Rt("Wrapper"));
    // The wrapper's RectTransform goes: the element now measures from the panel above it.
    engine().Destroy(Rt("Wrapper"));
    EXPECT_EQ(inside.parentElement(), &Rt("PanelB"));
    RectTransform& twin = Twin(inside, *game().Find("Wrapper"));
    ExpectSame(inside, twin, "wrapper without a rect");
    EXPECT_EQ(twin.parentElement(), &Rt("PanelB"));
    game().Frame();
    EXPECT_EQ(inside.parentElement(), &Rt("PanelB"));
    // The panel becomes a canvas of its own: it fills the layout, and the element sits on it.
    SceneObject& panel = *game().Find("PanelB");
    Canvas& own = panel.AddComponent<Canvas>();
    EXPECT_EQ(inside.canvas(), &own);
    ExpectSame(inside, Twin(inside, *game().Find("Wrapper")), "panel with a canvas");
    EXPECT_EQ(Rt("PanelB").ReferenceRect(), Screen::ReferenceRect());
    // And stops being one.
    engine().Destroy(own);
    game().Frame();
    EXPECT_EQ(inside.canvas(), game().Find("Right")->GetComponent<Canvas>());
    ExpectSame(inside, Twin(inside, *game().Find("Wrapper")), "canvas gone");
}

TEST_F(KeptLayoutTest, AnchorsPivotSizeAndScaleChangesShowInTheNextAnswer) {
    RectTransform& inside = Rt("Inside");
    RectTransform& wrapper = Rt("Wrapper");
    const struct {
        const char* what;
        std::function<void()> change;
    } changes[] = {
        {"anchors stretched", [&] { wrapper.anchorMax = {1, 1}; }},
        {"pivot", [&] { inside.pivot = {0, 0}; }},
        {"size", [&] { wrapper.sizeDelta = {-40, -20}; }},
        {"position", [&] { wrapper.anchoredPosition = {-30, 25}; }},
        {"local position", [&] { wrapper.gameObject().transform().localPosition = {7, -3, 0}; }},
        {"scale", [&] { wrapper.gameObject().transform().localScale = {2, 0.5f, 1}; }},
        {"shrink to fit", [&] {
             inside.sizeDelta = {5000, 60};
             inside.shrinkToFit = true;
         }},
    };
    for (const auto& c : changes) {
        const Rect before = inside.ReferenceRect();
        c.change();
        RectTransform& twinWrapper = Twin(wrapper, *game().Find("PanelB"));
        ExpectSame(inside, Twin(inside, twinWrapper.gameObject()), c.what);
        EXPECT_NE(inside.ReferenceRect(), before) << c.what;
        engine().Destroy(twinWrapper.gameObject());
        game().Frame();
    }
}

// An element's rectangle is kept with what it was worked out from: the screen's size and safe
// area are part of that, as the element's own settings and its parent's rectangle are.
TEST_F(KeptLayoutTest, ScreenSizeAndSafeAreaChangesShowInTheNextAnswer) {
    RectTransform& corner = Rt("Moved");  // anchored to its panel's top left
    RectTransform& panel = Rt("PanelA");
    panel.anchorMin = {0, 0};
    panel.anchorMax = {0, 1};  // along the screen's left edge, full height
    const struct {
        const char* what;
        int w, h;
        Insets safe;
    } screens[] = {
        {"wide", 2520, 1080, {}},
        {"narrow", 1440, 1080, {}},
        {"notch on the left", 2400, 1080, {120, 0, 0, 0}},
        {"notch at the top", 1920, 1080, {0, 0, 80, 30}},
        {"back to the start", 1920, 1080, {}},
    };
    Rect before = corner.ReferenceRect();
    for (const auto& s : screens) {
        Screen::SetSize(s.w, s.h);
        Screen::SetSafeArea(s.safe);
        RectTransform& twinPanel = Twin(panel, *game().Find("Left"));
        RectTransform& twin = Twin(corner, twinPanel.gameObject());
        ExpectSame(corner, twin, s.what);
        EXPECT_EQ(panel.ReferenceRect(), twinPanel.ReferenceRect()) << s.what;
        before = corner.ReferenceRect();
        engine().Destroy(twinPanel.gameObject());
        game().Frame();
        EXPECT_EQ(corner.ReferenceRect(), before) << s.what << " a frame later";
    }
    Screen::SetSafeArea({});
}

// The element's RectTransform is found again after one comes or goes on the object.
TEST_F(KeptLayoutTest, TheElementOfAnObjectFollowsItsRectTransformComingAndGoing) {
    SceneObject& plain = engine().CreateObject("Plain", &game().Find("PanelA")->transform());
    EXPECT_EQ(RectTransform::Of(plain), nullptr);
    RectTransform& added = plain.AddComponent<RectTransform>();
    EXPECT_EQ(RectTransform::Of(plain), &added);
    engine().Destroy(added);  // gone for lookups at once, freed at the frame's end
    EXPECT_EQ(RectTransform::Of(plain), nullptr);
    game().Frame();
    EXPECT_EQ(RectTransform::Of(plain), nullptr);
    RectTransform& again = plain.AddComponent<RectTransform>();
    EXPECT_EQ(RectTransform::Of(plain), &again);
    EXPECT_EQ(RectTransform::Of(*game().Find("PanelA")), &Rt("PanelA"));
}

// The UI's screen rectangle of an object (what the hints measure a target by) follows its
// RectTransform coming and going the same way.
TEST_F(KeptLayoutTest, TheScreenRectOfAnObjectFollowsItsRectTransformComingAndGoing) {
    UiSystem& ui = engine().System<UiSystem>();
    SceneObject& plain = engine().CreateObject("Plain", &game().Find("PanelA")->transform());
    EXPECT_FALSE(ui.ScreenRectOf(plain).has_value());
    RectTransform& added = plain.AddComponent<RectTransform>();
    added.sizeDelta = {40, 30};
    auto shown = ui.ScreenRectOf(plain);
    ASSERT_TRUE(shown.has_value());
    EXPECT_EQ(*shown, added.ScreenRect());
    engine().Destroy(added);
    EXPECT_FALSE(ui.ScreenRectOf(plain).has_value());
    game().Frame();
    EXPECT_FALSE(ui.ScreenRectOf(plain).has_value());
    RectTransform& again = plain.AddComponent<RectTransform>();
    again.sizeDelta = {24, 16};
    shown = ui.ScreenRectOf(plain);
    ASSERT_TRUE(shown.has_value());
    EXPECT_EQ(*shown, again.ScreenRect());
}

TEST_F(KeptLayoutTest, HiddenElementsAreNotHitAndShownOnesAreAgain) {
    const Rect r = RectOf("Moved");
    const Vec2 centre{r.x + r.w / 2, r.y + r.h / 2};
    ASSERT_EQ(HitName(centre), "Moved");
    SceneObject& panel = *game().Find("PanelA");
    for (int round = 0; round < 3; ++round) {
        panel.SetActive(false);
        game().Frame();
        EXPECT_EQ(HitName(centre), "") << round;
        panel.SetActive(true);
        game().Frame();
        EXPECT_EQ(HitName(centre), "Moved") << round;
        EXPECT_EQ(RectOf("Moved"), r) << round;
    }
}

TEST_F(KeptLayoutTest, ACopiedElementFindsItsOwnParent) {
    // A prefab-style copy of an element takes nothing of the original's kept answers.
    SceneObject* copy = engine().Instantiate(*game().Find("Wrapper"), &game().Find("PanelA")->transform());
    ASSERT_NE(copy, nullptr);
    auto* rt = copy->GetComponent<RectTransform>();
    ASSERT_NE(rt, nullptr);
    EXPECT_EQ(rt->parentElement(), &Rt("PanelA"));
    EXPECT_EQ(rt->canvas(), game().Find("Left")->GetComponent<Canvas>());
    ExpectSame(*rt, Twin(*rt, *game().Find("PanelA")), "copy");
}
}  // namespace

namespace {
// While a drawer holds the layout still, every element's answers are the ones it gives without
// the hold, asked in any order; once the hold ends, changes show again.
TEST_F(KeptLayoutTest, AnswersHeldForADrawAreTheFreeOnesAndEndWithTheHold) {
    Rt("Wrapper").shrinkToFit = true;
    game().Find("Wrapper")->transform().localScale = {1.25f, 0.8f, 1};
    const char* names[] = {"Inside", "Wrapper", "PanelB", "Moved", "PanelA"};
    struct Answers {
        Rect rect, parent;
        Vec2 size, scale;
    };
    auto ask = [&](const char* n) {
        const RectTransform& rt = Rt(n);
        return Answers{rt.ReferenceRect(), rt.ParentReferenceRect(), rt.size(), rt.cumulativeScale()};
    };
    auto expectSame = [](const Answers& a, const Answers& b, const std::string& what) {
        EXPECT_EQ(a.rect, b.rect) << what;
        EXPECT_EQ(a.parent, b.parent) << what;
        EXPECT_EQ(a.size, b.size) << what;
        EXPECT_EQ(a.scale, b.scale) << what;
    };
    std::vector<Answers> free;
    for (const char* n : names) free.push_back(ask(n));
    {
        const RectTransform::Hold hold;
        for (int pass = 0; pass < 2; ++pass)  // the deepest first, then again from what is kept
            for (size_t i = 0; i < std::size(names); ++i) expectSame(ask(names[i]), free[i], std::string("held ") + names[i]);
        {
            const RectTransform::Hold inner;  // a hold inside another keeps its own answers
            expectSame(ask("Inside"), free[0], "inner hold");
        }
        expectSame(ask("Inside"), free[0], "after the inner hold");
    }
    // Moved after the hold: the answers follow, as a fresh twin's do.
    game().Find("PanelB")->transform().localScale = {0.9f, 1.1f, 1};
    Rt("Wrapper").anchoredPosition = {-30, 70};
    RectTransform& twin = Twin(Rt("Inside"), *game().Find("Wrapper"));
    ExpectSame(Rt("Inside"), twin, "after the hold");
    EXPECT_NE(Rt("Inside").ReferenceRect(), free[0].rect);
    // A new hold after the change holds the new answers.
    const Rect now = Rt("Inside").ReferenceRect();
    const RectTransform::Hold again;
    EXPECT_EQ(Rt("Inside").ReferenceRect(), now);
    EXPECT_EQ(Rt("Inside").cumulativeScale(), twin.cumulativeScale());
}
}  // namespace

namespace {
// The canvases' draw order is kept between frames: after every change it is made of (sorting
// order, enabling, showing, nesting, canvases coming and going) it is the order those rules give.
TEST_F(KeptLayoutTest, TheCanvasesDrawOrderFollowsEveryChangeItIsMadeOf) {
    UiSystem& ui = engine().System<UiSystem>();
    auto order = [&] {
        std::string names;
        for (Canvas* c : ui.CanvasesInDrawOrder()) names += (names.empty() ? "" : " ") + c->gameObject().name;
        return names;
    };
    Canvas& left = *game().Find("Left")->GetComponent<Canvas>();
    Canvas& right = *game().Find("Right")->GetComponent<Canvas>();
    const struct {
        const char* what;
        std::function<void()> change;
        const char* expected;
    } steps[] = {
        {"as made", [] {}, "Left Right"},
        {"asked again", [] {}, "Left Right"},
        {"left sorted last", [&] { left.sortingOrder = 2; }, "Right Left"},
        {"right's canvas off", [&] { right.SetEnabled(false); }, "Left"},
        {"right's canvas on again, enabled last", [&] { right.SetEnabled(true); }, "Right Left"},
        {"the same sorting order: enabled first draws first", [&] { left.sortingOrder = 1; }, "Left Right"},
        {"right's object hidden", [&] { right.gameObject().SetActive(false); }, "Left"},
        {"right's object shown, enabled last", [&] { right.gameObject().SetActive(true); }, "Left Right"},
        {"right inside left's panel",
         [&] { right.gameObject().transform().SetParent(&game().Find("PanelA")->transform(), false); }, "Left"},
        {"right out again", [&] { right.gameObject().transform().SetParent(nullptr, false); }, "Left Right"},
        {"a new canvas below both",
         [&] {
             MakeCanvas(-1).name = "New";
         },
         "New Left Right"},
        {"left gone", [&] { engine().Destroy(left.gameObject()); }, "New Right"},
        {"new sorted on top", [&] { game().Find("New")->GetComponent<Canvas>()->sortingOrder = 5; }, "Right New"},
    };
    for (const auto& step : steps) {
        step.change();
        game().Frame();
        EXPECT_EQ(order(), step.expected) << step.what;
        EXPECT_EQ(order(), step.expected) << step.what << ", asked again";
    }
}
}  // namespace

namespace {
// A hit test passes over leaves that take no hits (a button's caption) and finds those that do,
// on top of their parents, except where they are what is being dragged; a leaf that is turned
// into a hit target is found at once.
TEST_F(KeptLayoutTest, LeavesTakeHitsOnlyWhenTheyAreTargets) {
    SceneObject& right = *game().Find("Right");
    SceneObject& button = MakeElement("Button", right, {-600, -300}, {300, 120});
    SceneObject& caption = MakeElement("Caption", button, {0, 0}, {300, 120}, {0.5f, 0.5f}, false);
    SceneObject& icon = MakeElement("Icon", button, {-100, 0}, {60, 60});
    game().Frame();
    UiSystem& ui = engine().System<UiSystem>();
    const Rect b = Rt("Button").ReferenceRect(), i = Rt("Icon").ReferenceRect();
    const Vec2 onCaption{b.x + b.w - 20, b.y + b.h / 2}, onIcon{i.x + i.w / 2, i.y + i.h / 2};
    auto hitAt = [&](Vec2 reference, const SceneObject* excluded) {
        const SceneObject* o = ui.HitTestExcluding(Screen::ReferenceToScreen(reference), excluded);
        return o ? o->name : std::string();
    };
    EXPECT_EQ(hitAt(onCaption, nullptr), "Button");
    EXPECT_EQ(hitAt(onIcon, nullptr), "Icon");
    EXPECT_EQ(hitAt(onIcon, &icon), "Button");
    EXPECT_EQ(hitAt(onCaption, &button), "PanelA");  // the other canvas's panel, under the dragged button
    caption.GetComponent<Image>()->raycastTarget = true;
    EXPECT_EQ(hitAt(onCaption, nullptr), "Caption");
    EXPECT_EQ(hitAt(onIcon, nullptr), "Icon");
    caption.GetComponent<Image>()->SetEnabled(false);
    EXPECT_EQ(hitAt(onCaption, nullptr), "Button");
}
}  // namespace
