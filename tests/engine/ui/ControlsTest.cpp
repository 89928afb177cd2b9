// Input fields, sliders and the real gallery scene, driven the way a player does.
#include "UiFixture.h"

#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/NumericKeypad.h"
#include "engine/ui/Slider.h"

namespace {
// Drives input fields, sliders and the gallery scene with taps, drags, mouse and keys, then reads
// the outcome from labels and the UI dump. Most field tests load a small scene whose submit and
// end-edit calls each write to a label of their own, which tells the two apart. The frames run
// after each action let the input reach the controls before anything is checked.
class ControlsTest : public UiFixture {
protected:
    // A scene file with a digits-only field whose submit and end-edit calls set two labels.
    std::string LoadFieldScene() {
        const auto file = std::filesystem::path(game().dataDir()) / "Field.json";
        // Both result labels start as "-", so a call that never ran differs from one that passed
        // an empty text. The calls carry no argument of their own, which leaves room for the
        // field's text.
        std::ofstream(file) << R"({"format": 1, "objects": [
          {"id": 1, "name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas"}]},
          {"id": 2, "name": "Field", "parent": 1, "components": [
             {"type": "RectTransform", "fields": {"anchoredPosition": [0, 300], "sizeDelta": [400, 100]}},
             {"type": "Image"},
             {"type": "InputField", "fields": {"digitsOnly": true, "characterLimit": 4, "textComponent": 3,
                "onSubmit": [{"target": 4, "call": "TextLabel.SetText"}],
                "onEndEdit": [{"target": 5, "call": "TextLabel.SetText"}]}}]},
          {"id": 3, "name": "Field Text", "parent": 2, "components": [{"type": "RectTransform"}, {"type": "TextLabel"}]},
          {"id": 4, "name": "Submitted", "parent": 1, "components": [{"type": "RectTransform"}, {"type": "TextLabel", "fields": {"text": "-"}}]},
          {"id": 5, "name": "Ended", "parent": 1, "components": [{"type": "RectTransform"}, {"type": "TextLabel", "fields": {"text": "-"}}]}
        ]})";
        return game().Load(file.string());
    }
    // Looks the field up anew on each call and dereferences the result unchecked, so a scene with
    // an object named Field must be loaded first.
    InputField& field() { return *game().Find("Field")->GetComponent<InputField>(); }
    std::string LabelText(const char* name) { return game().Find(name)->GetComponent<TextLabel>()->text; }
};

TEST_F(ControlsTest, FieldKeepsDigitsUpToTheLimit) {
    ASSERT_EQ(LoadFieldScene(), "");
    game().Frame();
    const struct {
        const char* typed;
        const char* kept;
    } cases[] = {{"12", "12"}, {"1a2-3", "123"}, {"123456", "1234"}, {"ä9\n", "9"}, {"", ""}};
    for (const auto& c : cases) {
        // Emptied before each case because the limit of 4 counts what the field already holds. No
        // frame runs before the checks, so the child label must follow the text at once.
        field().SetText("");
        field().Type(c.typed);
        EXPECT_EQ(field().text, c.kept) << c.typed;
        EXPECT_EQ(LabelText("Field Text"), c.kept) << c.typed;
    }
}

TEST_F(ControlsTest, TouchOpensTheKeypadAndOkSubmitsTheText) {
    ASSERT_EQ(LoadFieldScene(), "");
    game().Frame();
    game().TapObject("Field");
    game().Frames(3);
    ASSERT_TRUE(field().isFocused());
    ASSERT_NE(game().Find("Keypad"), nullptr) << "a touch opens the on-screen keypad";
    // The text goes 4, 42, 427, back to 42 with Del, then 425, so the key after a deletion lands
    // at the end.
    for (const char* key : {"4", "2", "7", "Del", "5"}) {
        game().TapText(key);
        game().Frames(3);
    }
    EXPECT_EQ(field().text, "425");
    game().TapText("OK");
    game().Frames(3);
    // OK raises both calls, submit and end of editing, and also drops the focus and removes the
    // keypad.
    EXPECT_EQ(LabelText("Submitted"), "425");  // the text is the operation's argument
    EXPECT_EQ(LabelText("Ended"), "425");
    EXPECT_FALSE(field().isFocused());
    EXPECT_EQ(game().Find("Keypad"), nullptr);
}

TEST_F(ControlsTest, KeyboardTypesIntoAMouseFocusedFieldAndEscapeEndsEditing) {
    ASSERT_EQ(LoadFieldScene(), "");
    game().Frame();
    const Vec2 at = Screen::ReferenceToScreen({960, 840});
    // The field's centre: the canvas centre at 960, 540 plus the field's offset of 300 upwards.
    // Press and release fall in separate frames, as with a real click.
    game().MouseDown({960, 840});
    game().Frame();
    game().MouseUp({960, 840});
    game().Frames(2);
    ASSERT_TRUE(field().isFocused());
    EXPECT_EQ(game().Find("Keypad"), nullptr) << "the mouse means a keyboard is there";
    (void)at;
    // One event can carry several characters. The digit filter works on each of them, so "8x1"
    // leaves "81".
    InputEvent text;
    text.type = InputEvent::Type::Text;
    text.text = "8x1";
    engine().Frame(1.0 / 60, {text});
    EXPECT_EQ(field().text, "81");
    game().PressKey(Key::Escape);
    game().Frames(3);
    EXPECT_FALSE(field().isFocused());
    EXPECT_EQ(LabelText("Ended"), "81");
    // Escape ends editing without submitting, so this label keeps its starting text.
    EXPECT_EQ(LabelText("Submitted"), "-");
}

TEST_F(ControlsTest, PressingElsewhereEndsEditing) {
    ASSERT_EQ(LoadFieldScene(), "");
    game().Frame();
    game().TapObject("Field");
    game().Frames(3);
    field().Type("3");
    // The field covers 760 to 1160 across and 790 to 890 up, so this tap is well outside it.
    game().Tap({100, 100});
    game().Frames(3);
    EXPECT_FALSE(field().isFocused());
    EXPECT_EQ(LabelText("Ended"), "3");
}

TEST_F(ControlsTest, GalleryButtonsSliderAndFieldWorkByTouch) {
    ASSERT_EQ(game().LoadWithoutPrefab("UiGallery", "prefabs/Persistent"), "");
    game().Frames(2);
    // Read from the scene rather than written out, so the check holds whatever text the gallery
    // starts with.
    const std::string before = LabelText("Status");
    game().TapText("Disabled");
    game().Frames(3);
    EXPECT_EQ(LabelText("Status"), before) << "the disabled button does nothing";
    game().TapText("Press me");
    game().Frames(3);
    EXPECT_EQ(LabelText("Status"), "The button was pressed");

    game().Drag("Knob", "Track");  // to the track's middle
    game().Advance(0.5);
    auto* slider = game().Find("Slider")->GetComponent<Slider>();
    EXPECT_NEAR(slider->value, 0.5f, 0.02f);
    // Compared with the slider's real value rather than 0.5: the drag may land up to 0.02 off, but
    // the bar must follow the slider closely.
    EXPECT_NEAR(game().Find("Progress Fill")->GetComponent<Image>()->fillAmount, slider->value, 1e-4);

    game().TapObject("Price Field");
    game().Frames(3);
    for (const char* key : {"1", "5", "OK"}) {
        game().TapText(key);
        game().Frames(3);
    }
    EXPECT_EQ(LabelText("Submitted"), "15");

    // Without this flag, a renamed button would match no path and its checks would be skipped in
    // silence.
    bool sawButton = false;
    for (const auto& e : game().Ui()) {
        ASSERT_TRUE(e.contains("rect") && e["rect"].size() == 4);
        if (e["path"] == "Canvas/Panels/Controls Panel/Press Button") {
            sawButton = true;
            EXPECT_EQ(e["text"], "Press me");
            EXPECT_EQ(e["interactable"], true);
            EXPECT_EQ(e["takesHits"], true);
        }
        if (e["path"] == "Canvas/Panels/Controls Panel/Disabled Button") {
            EXPECT_EQ(e["interactable"], false);
        }
    }
    EXPECT_TRUE(sawButton);
}

// Traces each notice: 99 is clamped to 20, 14.6 rounds to 15, setting 15 again is silent, and the
// tap gives 10. The listener is added before the first frame, so the list also shows that starting
// up raises no notice.
TEST_F(ControlsTest, SliderClampsAndRaisesItsListeners) {
    SceneObject& canvas = MakeCanvas();
    SceneObject& o = MakeElement("Slider", canvas, {0, 0}, {1000, 50});
    auto& s = o.AddComponent<Slider>();
    s.minValue = 10;
    s.maxValue = 20;
    s.wholeNumbers = true;
    std::vector<float> seen;
    s.AddListener([&](float v) { seen.push_back(v); });
    game().Frame();
    s.SetValue(99);
    s.SetValue(14.6f);
    s.SetValue(15);          // unchanged after rounding: no notice
    // The slider is 1000 wide around 960, so its left end lies at 460 and stands for the minimum.
    game().Tap({460, 540});  // the left end
    game().Frames(3);
    EXPECT_EQ(seen, (std::vector<float>{20, 15, 10}));
}

TEST_F(ControlsTest, UnknownPictureIsALoadErrorNamingFileAndField) {
    const auto file = std::filesystem::path(game().dataDir()) / "BadPicture.json";
    std::ofstream(file) << R"({"format": 1, "objects": [
      {"id": 1, "name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas"}]},
      {"id": 2, "name": "Icon", "parent": 1, "components": [{"type": "RectTransform"},
         {"type": "Image", "fields": {"sprite": "sprite:no/such/picture"}}]}]})";
    // The bad reference must stop the load itself, not show up later as a blank picture. The
    // message has to name both the file and the field so the author of the scene can find it.
    const std::string error = game().Load(file.string());
    EXPECT_NE(error.find("BadPicture.json"), std::string::npos) << error;
    EXPECT_NE(error.find("sprite"), std::string::npos) << error;
    const auto bad = std::filesystem::path(game().dataDir()) / "BadAlign.json";
    // A separate file, so the picture error above cannot hide this one. "Sideways" is no alignment
    // and must be refused, not replaced by a default.
    std::ofstream(bad) << R"({"format": 1, "objects": [{"id": 1, "name": "L", "components": [
         {"type": "TextLabel", "fields": {"alignment": "Sideways"}}]}]})";
    const std::string e2 = game().Load(bad.string());
    EXPECT_NE(e2.find("alignment"), std::string::npos) << e2;
}
}  // namespace
