// The pointer event system: press, click, drag and drop for the mouse and every finger.
#include "UiFixture.h"

#include "engine/ui/Button.h"

namespace {
// Writes down every pointer hook it gets.
class Probe : public Component {
public:
    std::vector<std::string> events;
    void OnPointerDown(PointerEvent&) override { events.push_back("down"); }
    void OnPointerUp(PointerEvent&) override { events.push_back("up"); }
    void OnPointerClick(PointerEvent&) override { events.push_back("click"); }
    void OnDragBegin(PointerEvent&) override { events.push_back("dragBegin"); }
    void OnDrag(PointerEvent&) override {
        // A run of drag hooks is stored as one entry, because how many arrive depends on how many
        // moves and frames a test plays: down, dragBegin, drag, drag, drag is kept as down,
        // dragBegin, drag.
        if (events.empty() || events.back() != "drag") events.push_back("drag");
    }
    void OnDragEnd(PointerEvent&) override { events.push_back("dragEnd"); }
    void OnDrop(PointerEvent& e) override {
        // e.pressed is the object the press began on, so the text names the source: "drop:A" in
        // B's list means A was dropped on B.
        events.push_back("drop:" + (e.pressed ? e.pressed->name : std::string("?")));
    }
};

class PointerTest : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        canvas_ = &MakeCanvas();
        for (const char* name : {"A", "B", "C"}) {
            // The screen is 1920 by 1080 with its centre at {960, 540}, so the offsets -600, 0 and
            // 600 put the centres at x 360, 960 and 1560. At 300 wide, A covers 210 to 510 and B
            // 810 to 1110, with a gap between them.
            const float x = name[0] == 'A' ? -600.0f : (name[0] == 'B' ? 0.0f : 600.0f);
            MakeElement(name, *canvas_, {x, 0}, {300, 300}).AddComponent<Probe>();
        }
        game().Frame();
    }
    // Gives the live list, not a copy, so clear() on it resets the probe. The name must belong to
    // an object with a Probe, as neither lookup is checked for null.
    std::vector<std::string>& EventsOf(const char* name) { return game().Find(name)->GetComponent<Probe>()->events; }
    // Runs a finger through the points: down at the first, moves, up at the last.
    void Stroke(int finger, std::vector<Vec2> points) {
        // points must hold at least one entry. With exactly one, the loop is skipped and the
        // stroke is a tap.
        game().TouchDown(finger, points.front());
        game().Frame();
        for (size_t i = 1; i < points.size(); ++i) {
            game().TouchMove(finger, points[i]);
            game().Frame();
        }
        game().TouchUp(finger, points.back());
        game().Frames(2);
    }
    SceneObject* canvas_ = nullptr;
};

TEST_F(PointerTest, ClickNeedsPressAndReleaseOnTheSameElementWithoutADrag) {
    const Vec2 a{360, 540};
    const struct {
        const char* what;
        std::vector<Vec2> stroke;
        std::vector<std::string> expectedA;
    } cases[] = {
        {"tap", {a}, {"down", "up", "click"}},
        {"small wobble", {a, a + Vec2{4, 3}, a}, {"down", "up", "click"}},
        {"drag within", {a, a + Vec2{100, 0}}, {"down", "dragBegin", "drag", "up", "dragEnd"}},
        {"release elsewhere", {a, {960, 540}}, {"down", "dragBegin", "drag", "up", "drop:A", "dragEnd"}},
    };
    // The elements live on from case to case, so each case first empties the three lists. The
    // wobble strays by {4, 3}, a distance of 5, and still clicks; "drag within" moves 100 to x
    // 460, which is inside A, and yet gives no click.
    for (const auto& c : cases) {
        for (const char* n : {"A", "B", "C"}) EventsOf(n).clear();
        Stroke(0, c.stroke);
        // A copy, since the drop is added to it. Inserting before the last entry turns down,
        // dragBegin, drag, up, dragEnd into the same list with drop:A ahead of dragEnd.
        std::vector<std::string> got = EventsOf("A");
        // A drop on another element lands there, not on A: merge it for the comparison.
        for (const auto& e : EventsOf("B"))
            if (e.rfind("drop:", 0) == 0) got.insert(got.end() - 1, e);
        EXPECT_EQ(got, c.expectedA) << c.what;
        EXPECT_TRUE(EventsOf("C").empty()) << c.what;
    }
}

TEST_F(PointerTest, DropGoesToTheElementUnderThePointerAtRelease) {
    game().Drag("A", "C");
    game().Advance(0.5);
    EXPECT_EQ(EventsOf("C"), (std::vector<std::string>{"drop:A"}));
    EXPECT_TRUE(EventsOf("B").empty());  // passed over, not dropped on
    ASSERT_FALSE(EventsOf("A").empty());
    EXPECT_EQ(EventsOf("A").back(), "dragEnd");
    EXPECT_EQ(std::count(EventsOf("A").begin(), EventsOf("A").end(), "click"), 0);
}

TEST_F(PointerTest, DraggedElementDoesNotHideTheDropTargetUnderIt) {
    // The dragged element follows the finger, so it is always under the pointer itself.
    struct Follow : Probe {
        // Replaces Probe's recording, so D's list holds no drag entry. The event carries a screen
        // position, which must become a reference position before it can place the element.
        void OnDrag(PointerEvent& e) override {
            gameObject().GetComponent<RectTransform>()->SetReferencePosition(Screen::ScreenToReference(e.position));
        }
    };
    // D covers x 260 to 460 and y 740 to 940, clear of A, whose top edge is at y 690, so of these
    // elements the press at {360, 840} can only hit D.
    SceneObject& d = MakeElement("D", *canvas_, {-600, 300}, {200, 200});
    d.AddComponent<Follow>();
    game().Frame();
    Stroke(0, {{360, 840}, {700, 700}, {960, 540}});
    EXPECT_EQ(EventsOf("B"), (std::vector<std::string>{"drop:D"}));
}

TEST_F(PointerTest, SecondFingerDoesNotStealTheFirstFingersDrag) {
    const Vec2 a{360, 540};
    game().TouchDown(1, a);
    game().Frame();
    game().TouchMove(1, a + Vec2{60, 0});
    game().Frame();
    // The second finger lands on A too, 50 above its centre, and then travels 150 down to y 440
    // without leaving A. That is farther than the 100 that starts a drag in the click test, yet
    // finger 1 must stay the only one dragging.
    game().TouchDown(2, a + Vec2{0, 50});
    game().Frame();
    game().TouchMove(2, a + Vec2{0, -100});
    game().Frame();
    game().TouchUp(2, a + Vec2{0, -100});
    game().Frame();
    game().TouchMove(1, {960, 540});
    game().Frame();
    game().TouchUp(1, {960, 540});
    game().Frames(2);
    const auto& ev = EventsOf("A");
    EXPECT_EQ(std::count(ev.begin(), ev.end(), "dragBegin"), 1);
    EXPECT_EQ(std::count(ev.begin(), ev.end(), "dragEnd"), 1);
    EXPECT_EQ(std::count(ev.begin(), ev.end(), "down"), 2);  // both fingers pressed it
    EXPECT_EQ(EventsOf("B"), (std::vector<std::string>{"drop:A"}));
}

TEST_F(PointerTest, MouseGoesThroughTheSameEvents) {
    game().MouseDown({1560, 540});
    game().Frame();
    game().MouseUp({1560, 540});
    game().Frames(2);
    EXPECT_EQ(EventsOf("C"), (std::vector<std::string>{"down", "up", "click"}));
}

TEST_F(PointerTest, DisabledOrHiddenButtonTakesNoClick) {
    const struct {
        const char* what;
        bool interactable, active, enabled;
        int clicks;
    } cases[] = {
        {"interactable", true, true, true, 1},
        {"not interactable", false, true, true, 0},
        {"object inactive", true, false, true, 0},
        {"component disabled", true, true, false, 0},
    };
    for (const auto& c : cases) {
        SceneObject& o = MakeElement(std::string("Button ") + c.what, *canvas_, {0, 400}, {300, 100});
        auto& b = o.AddComponent<Button>();
        // The listener holds a reference to this counter, so the button is destroyed before the
        // iteration ends. That also clears the spot for the next button, which is made at the same
        // place.
        int clicks = 0;
        b.AddListener([&] { ++clicks; });
        b.interactable = c.interactable;
        b.SetEnabled(c.enabled);
        o.SetActive(c.active);
        game().Frame();
        game().Tap({960, 940});
        game().Frames(3);
        EXPECT_EQ(clicks, c.clicks) << c.what;
        if (!c.interactable) {
            EXPECT_LT(o.GetComponent<Image>()->drawColor().a, 1.0f) << "a disabled button looks dimmed";
        }
        game().engine().Destroy(o);
        game().Frame();
    }
}

TEST_F(PointerTest, ACopiedButtonKeepsItsSettingsButNotTheOriginalsCodeListeners) {
    SceneObject& o = MakeElement("Button", *canvas_, {0, 400}, {300, 100});
    auto& b = o.AddComponent<Button>();
    b.interactable = false;
    int originalClicks = 0;
    b.AddListener([&] { ++originalClicks; });
    SceneObject* copy = engine().Instantiate(o, &canvas_->transform());
    ASSERT_NE(copy, nullptr);
    auto* cb = copy->GetComponent<Button>();
    EXPECT_FALSE(cb->interactable);
    // Click() does not look at interactable: b.Click() below reaches its listener although b is
    // not interactable either. So a zero here means the copy has no such listener, not that the
    // click was refused.
    cb->Click();
    EXPECT_EQ(originalClicks, 0);
    b.Click();
    EXPECT_EQ(originalClicks, 1);
}

TEST_F(PointerTest, PressedButtonShowsThePressedLookUntilRelease) {
    SceneObject& o = MakeElement("Button", *canvas_, {0, 400}, {300, 100});
    o.AddComponent<Button>();
    game().Frame();
    game().TouchDown(0, {960, 940});
    game().Frames(2);
    EXPECT_TRUE(o.GetComponent<Button>()->pressed());
    EXPECT_LT(o.GetComponent<Image>()->drawColor().r, 1.0f);
    game().TouchUp(0, {960, 940});
    game().Frames(2);
    EXPECT_FALSE(o.GetComponent<Button>()->pressed());
    EXPECT_EQ(o.GetComponent<Image>()->drawColor(), (Color{1, 1, 1, 1}));
}
}  // namespace
