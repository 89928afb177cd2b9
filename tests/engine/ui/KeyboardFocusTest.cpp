// The keyboard's way through the controls: Tab and the arrows move the focus, Enter and Space
// press what has it, a dragged thing is carried to its drop with Enter, and the keys the focus
// used never reach the game.
#include "UiFixture.h"

#include "engine/core/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiSystem.h"

namespace {
// Writes each drag callback down as text, so comparing one vector checks both their order and
// where the drag was. A drag over nothing is noted as "drag:-".
class Carried : public Component {
public:
    std::vector<std::string> events;
    void OnDragBegin(PointerEvent&) override { events.push_back("dragBegin"); }
    void OnDrag(PointerEvent& e) override { events.push_back("drag:" + (e.target ? e.target->name : std::string("-"))); }
    void OnDragEnd(PointerEvent&) override { events.push_back("dragEnd"); }
};

// Notes the name of the pressed object, the thing being carried, or "?" if the event has none.
class Dropped : public Component {
public:
    std::vector<std::string> drops;
    void OnDrop(PointerEvent& e) override { drops.push_back(e.pressed ? e.pressed->name : std::string("?")); }
};

// Notes whether the game saw a key go down this frame.
class GameKeys : public Component {
public:
    // Both count frames, not keys, and a Space press adds to both.
    int anyKeys = 0, spaces = 0;
    void OnFrame() override {
        if (Input::anyKeyDown()) ++anyKeys;
        if (Input::GetKeyDown(Key::Space)) ++spaces;
    }
};

class KeyboardFocusTest : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        canvas_ = &MakeCanvas();
        // Two rows: Top Left, Top Right above Bottom Left, Bottom Right.
        for (auto [name, pos] : {std::pair{"Bottom Right", Vec2{300, -200}}, std::pair{"Top Left", Vec2{-300, 200}},
                                 std::pair{"Bottom Left", Vec2{-300, -200}}, std::pair{"Top Right", Vec2{300, 200}}}) {
            // The buttons are made in an order unlike the reading order, so a Tab that merely
            // followed creation order would fail the tests.
            auto& b = MakeElement(name, *canvas_, pos, {300, 120}).AddComponent<Button>();
            // The listener outlives this turn of the loop, so it holds its own copy of the name.
            b.AddListener([this, n = std::string(name)] { clicks_.push_back(n); });
        }
        keys_ = &engine().CreateObject("Game").AddComponent<GameKeys>();
        game().Frame();
    }
    // Gives an empty name both when nothing has the focus and when there is no UiSystem.
    std::string Focused() {
        auto* ui = engine().FindSystem<UiSystem>();
        SceneObject* f = ui ? ui->keyboardFocus().focused() : nullptr;
        return f ? f->name : "";
    }
    void Press(Key k) {
        game().PressKey(k);
        game().Frames(2);
    }
    // Shift goes down a frame before Tab and stays down through both frames of Press. The last
    // frame lets its release through before the next key.
    void ShiftTab() {
        game().KeyDown(Key::LeftShift);
        game().Frame();
        Press(Key::Tab);
        game().KeyUp(Key::LeftShift);
        game().Frame();
    }
    SceneObject* canvas_ = nullptr;
    GameKeys* keys_ = nullptr;
    std::vector<std::string> clicks_;
};

TEST_F(KeyboardFocusTest, TabStepsInReadingOrderAndShiftTabBack) {
    EXPECT_EQ(Focused(), "");
    // The fifth Tab wraps from the last control to the first, and the Shift+Tab after it wraps the
    // other way.
    const char* order[] = {"Top Left", "Top Right", "Bottom Left", "Bottom Right", "Top Left"};
    for (const char* want : order) {
        Press(Key::Tab);
        EXPECT_EQ(Focused(), want);
    }
    ShiftTab();
    EXPECT_EQ(Focused(), "Bottom Right");
    auto* ui = engine().FindSystem<UiSystem>();
    ASSERT_TRUE(ui->keyboardFocus().Ring());
    EXPECT_EQ(ui->keyboardFocus().Ring()->x, game().Find("Bottom Right")->GetComponent<RectTransform>()->ReferenceRect().x);
}

TEST_F(KeyboardFocusTest, ArrowsMoveToTheNearestControlThatWay) {
    Press(Key::Tab);  // Top Left
    const struct {
        Key key;
        const char* lands;
    } steps[] = {{Key::RightArrow, "Top Right"}, {Key::DownArrow, "Bottom Right"}, {Key::LeftArrow, "Bottom Left"},
                 {Key::UpArrow, "Top Left"},     {Key::UpArrow, "Top Left"}};  // nothing above: it stays
    // Each step starts where the one before landed, going once round the four buttons, so one
    // wrong landing upsets those after it.
    for (const auto& s : steps) {
        Press(s.key);
        EXPECT_EQ(Focused(), s.lands) << KeyName(s.key);
    }
}

TEST_F(KeyboardFocusTest, EnterAndSpacePressTheFocusedControlAndTheGameDoesNotSeeThem) {
    Press(Key::Tab);
    Press(Key::Return);
    // This Tab goes on from Top Left to Top Right, so pressing a control must leave the focus on
    // it.
    Press(Key::Tab);
    Press(Key::Space);
    EXPECT_EQ(clicks_, (std::vector<std::string>{"Top Left", "Top Right"}));
    EXPECT_EQ(keys_->anyKeys, 0) << "Tab, Enter and Space were the focus's";
    EXPECT_EQ(keys_->spaces, 0);
}

TEST_F(KeyboardFocusTest, WithoutAFocusTheKeysAreTheGamesAndAPointerPressClearsTheFocus) {
    Press(Key::Space);
    Press(Key::LeftArrow);
    EXPECT_EQ(keys_->spaces, 1);
    // Space counts here as well as in spaces, and the arrow only here: 1 + 1 = 2.
    EXPECT_EQ(keys_->anyKeys, 2);
    EXPECT_EQ(Focused(), "") << "the arrows start nothing; only Tab does";
    EXPECT_TRUE(clicks_.empty());

    Press(Key::Tab);
    EXPECT_EQ(Focused(), "Top Left");
    // The nearest button, Bottom Right, is centred on x = 960 + 300 = 1260 and ends at 1410, well
    // short of 1800.
    game().Tap({1800, 100});  // on nothing
    game().Frames(2);
    EXPECT_EQ(Focused(), "");
    Press(Key::Space);
    EXPECT_EQ(keys_->spaces, 2);
    EXPECT_TRUE(clicks_.empty());
}

TEST_F(KeyboardFocusTest, ControlsUnderAPanelOrDimmedAreSkipped) {
    game().Find("Top Right")->GetComponent<Button>()->SetInteractable(false);
    // A panel over the bottom row takes the hits there.
    SceneObject& over = MakeCanvas(5);
    // Covers x -500 to 500 and y -300 to -100 from the centre. The bottom buttons span x -450 to
    // 450 and y -260 to -140, so they are wholly under it, while the top row starts at y 140.
    MakeElement("Panel", over, {0, -200}, {1000, 200});
    game().Frame();
    Press(Key::Tab);
    EXPECT_EQ(Focused(), "Top Left");
    Press(Key::Tab);
    EXPECT_EQ(Focused(), "Top Left") << "the only control a finger could press";

    // A focused control that goes away leaves the keys to the game again.
    game().Find("Top Left")->SetActive(false);
    game().Frame();
    Press(Key::Space);
    EXPECT_EQ(keys_->spaces, 1);
    EXPECT_TRUE(clicks_.empty());
}

TEST_F(KeyboardFocusTest, EnterCarriesADraggedThingToWhereItIsDropped) {
    SceneObject& gem = MakeElement("Gem", *canvas_, {-800, 0}, {100, 100});
    auto& carried = gem.AddComponent<Carried>();
    SceneObject& socket = MakeElement("Socket", *canvas_, {800, 0}, {200, 200});
    auto& dropped = socket.AddComponent<Dropped>();
    game().Frame();
    // The gem sits between the rows, on the left.
    Press(Key::Tab);
    // Reading order puts the gem, at height 0, after both top buttons at 200 and before the bottom
    // row at -200, hence three Tabs.
    Press(Key::Tab);
    Press(Key::Tab);
    ASSERT_EQ(Focused(), "Gem");
    Press(Key::Return);
    EXPECT_EQ(Focused(), "Socket") << "straight to the place that takes it";
    Press(Key::Return);
    EXPECT_EQ(dropped.drops, (std::vector<std::string>{"Gem"}));
    EXPECT_EQ(carried.events, (std::vector<std::string>{"dragBegin", "drag:Socket", "dragEnd"}));
    EXPECT_TRUE(clicks_.empty()) << "while carrying, Enter on a place is a drop, nothing else";

    // Escape puts it back, dropped nowhere, and is not the game's Escape.
    carried.events.clear();
    // Three Tabs reach the gem only when counted from the start. Going on from Socket they would
    // pass through the bottom row first.
    Press(Key::Tab);
    Press(Key::Tab);
    Press(Key::Tab);
    ASSERT_EQ(Focused(), "Gem");
    Press(Key::Return);
    Press(Key::Escape);
    // The carried thing gets the same callbacks as for a real drop. Only the drop count, still 1
    // from the first carry, tells the two apart.
    EXPECT_EQ(carried.events, (std::vector<std::string>{"dragBegin", "drag:Socket", "dragEnd"}));
    EXPECT_EQ(dropped.drops.size(), 1u);
    EXPECT_EQ(Focused(), "Gem");
    EXPECT_EQ(keys_->anyKeys, 0);
}
}  // namespace
