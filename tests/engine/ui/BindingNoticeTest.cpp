// Widgets learn of a change from the binding table or a setter, not by looking every frame, and
// a control's bound calls are found when the scene is read.
#include "UiFixture.h"

#include "engine/core/ClassRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"

namespace {
// Writes fields the way scenes and animations do and checks that labels, buttons and sliders react
// inside that call, not on a later frame. One helper goes through the class's binding table, the
// other picks an object's entry out of the UI dump. The last test loads a scene from a file and
// shows that a button's call was resolved while loading, so the press itself needs no names.
class BindingNoticeTest : public UiFixture {
protected:
    // What an animation clip or a scene does with a field: through the class's binding table.
    static void SetThroughTable(Component& c, const char* field, const json& value) {
        // A component without class info and an unknown field both end in a null pointer, which
        // the assertion reports by field name. The assertion leaves only this helper, not the
        // calling test.
        const FieldInfo* f = c.classInfo() ? c.classInfo()->FindField(field) : nullptr;
        ASSERT_NE(f, nullptr) << field;
        EXPECT_EQ(f->read(&c, value, FieldContext{}), "") << field;
    }
    // The pointer leads into the dump passed in, so the caller must keep that dump in a variable
    // while using it. Null means no entry has the name.
    static const json* Entry(const json& ui, const std::string& name) {
        for (const auto& e : ui)
            if (e["name"] == name) return &e;
        return nullptr;
    }
};

TEST_F(BindingNoticeTest, WidgetsHaveNoFrameHook) {
    for (const char* name : {"TextLabel", "Button", "Slider"}) {
        const ClassInfo* info = ClassRegistry::Instance().Find(name);
        ASSERT_NE(info, nullptr) << name;
        // The hooks are a bit set, so this looks at the frame bit alone and leaves the class free
        // to use others.
        EXPECT_EQ(info->hooks & Hook::Frame, 0u) << name << " polls its fields every frame";
    }
}

TEST_F(BindingNoticeTest, AFieldSetThroughTheTableShowsInTheDumpAndTheLook) {
    SceneObject& canvas = MakeCanvas();
    SceneObject& labelObject = MakeElement("Caption", canvas, {0, 300}, {600, 100}, {0.5f, 0.5f}, false);
    auto& label = labelObject.AddComponent<TextLabel>();
    label.SetText("before");
    SceneObject& buttonObject = MakeElement("Press", canvas, {0, 0}, {300, 100});
    auto& button = buttonObject.AddComponent<Button>();
    SceneObject& sliderObject = MakeElement("Volume", canvas, {0, -300}, {1000, 50});
    SceneObject& fill = MakeElement("Fill", sliderObject, {0, 0}, {0, 0}, {0, 0}, false);
    auto& slider = sliderObject.AddComponent<Slider>();
    slider.fillRect = fill.GetComponent<RectTransform>();
    game().Frames(2);
    std::vector<std::string> noticed;
    // Connected after the first SetText, so only the later change is collected. The signal belongs
    // to the class, not to this label, and the callback writes to a local vector; hence the
    // Disconnect at the end.
    const int id = TextLabel::textChanged().Connect([&](TextLabel& l) { noticed.push_back(l.text); });

    SetThroughTable(label, "text", "after");
    SetThroughTable(button, "interactable", false);
    SetThroughTable(slider, "value", 0.25);
    // At once, before any frame: nothing waits for a frame hook to look.
    EXPECT_EQ(noticed, (std::vector<std::string>{"after"}));
    EXPECT_LT(buttonObject.GetComponent<Image>()->drawColor().a, 1.0f) << "a button made not interactable looks dimmed";
    EXPECT_FLOAT_EQ(fill.GetComponent<RectTransform>()->anchorMax.x, 0.25f);
    game().Frame();
    const json ui = game().Ui();
    ASSERT_NE(Entry(ui, "Caption"), nullptr);
    EXPECT_EQ((*Entry(ui, "Caption"))["text"], "after");
    ASSERT_NE(Entry(ui, "Press"), nullptr);
    EXPECT_EQ((*Entry(ui, "Press"))["interactable"], false);

    // The setter does the same, and back again.
    button.SetInteractable(true);
    EXPECT_FLOAT_EQ(buttonObject.GetComponent<Image>()->drawColor().a, 1.0f);
    // The value stays 0.25 while the range shrinks to 0 to 0.5, so the fill must grow to 0.25 /
    // 0.5 = 0.5. A change of the range has to redraw the fill just as a change of the value does.
    SetThroughTable(slider, "maxValue", 0.5);
    EXPECT_FLOAT_EQ(fill.GetComponent<RectTransform>()->anchorMax.x, 0.5f);
    TextLabel::textChanged().Disconnect(id);
}

TEST_F(BindingNoticeTest, APressCallsTheOperationFoundWhenTheSceneWasRead) {
    const auto file = std::filesystem::path(game().dataDir()) / "Bound.json";
    // The temporary stream closes at the end of this statement, so the text is on disk before Load
    // reads it. The button names target 3, an object that appears later in the file, so the target
    // can only be found once that object is known.
    std::ofstream(file) << R"({"format": 1, "objects": [
      {"id": 1, "name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas"}]},
      {"id": 2, "name": "Press", "parent": 1, "components": [
        {"type": "RectTransform", "fields": {"sizeDelta": [300, 100]}},
        {"type": "Image", "fields": {"raycastTarget": true}},
        {"type": "Button", "fields": {"onClick": [{"target": 3, "call": "Slider.SetValue", "arg": 0.75}]}}]},
      {"id": 3, "name": "Volume", "parent": 1, "components": [
        {"type": "RectTransform", "fields": {"anchoredPosition": [0, -300], "sizeDelta": [1000, 50]}},
        {"type": "Slider"}]}
    ]})";
    ASSERT_EQ(game().Load(file.string()), "");
    auto* button = game().Find("Press")->GetComponent<Button>();
    auto* slider = game().Find("Volume")->GetComponent<Slider>();
    ASSERT_EQ(button->onClick.size(), 1u);
    const ClassInfo* sliderClass = ClassRegistry::Instance().Find("Slider");
    // Compares addresses: the call must hold the registry's own class and method entries.
    EXPECT_EQ(button->onClick[0].classInfo, sliderClass);
    EXPECT_EQ(button->onClick[0].operation, sliderClass->FindMethod("SetValue"));
    // The names are only for dumps and messages now: a press does not look them up again.
    button->onClick[0].className = "NoSuchClass";
    button->onClick[0].method = "NoSuchOperation";
    // Remembers where the log stands, so that only messages from the press are searched.
    const size_t logged = game().log().size();
    game().Frame();
    game().TapObject("Press");
    game().Frames(3);
    // Reaching 0.75 with both names spoilt shows that the press used the stored operation and
    // argument.
    EXPECT_FLOAT_EQ(slider->value, 0.75f);
    for (size_t i = logged; i < game().log().size(); ++i)
        EXPECT_EQ(game().log()[i].text.find("NoSuch"), std::string::npos);
}
}  // namespace
