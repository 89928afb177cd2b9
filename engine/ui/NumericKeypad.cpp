/*
 * Builds a number pad as ordinary scene objects under a canvas and feeds its keys to one input
 * field. Open lays out the panel, the display and twelve buttons, and each button calls Press,
 * which turns the key into a Type, Backspace or Submit on the field. Each frame OnFrame copies the
 * field's text to the display, so Press never touches the label. The pad lives only as long as the
 * field is enabled and focused; after that OnFrame closes it.
 */
#include "engine/ui/NumericKeypad.h"

#include "engine/core/ContentLibrary.h"
#include "engine/core/Engine.h"
#include "engine/core/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextLabel.h"

namespace {
constexpr float kKey = 150, kGap = 18, kDisplay = 110;
constexpr Color kPanel{0.23f, 0.16f, 0.12f, 0.96f};
constexpr Color kKeyColor{0.96f, 0.89f, 0.76f, 1};
constexpr Color kInk{0.23f, 0.16f, 0.12f, 1};
constexpr Color kOk{0.85f, 0.45f, 0.18f, 1};

std::shared_ptr<const Sprite> Picture(const char* name) {
    std::string error;
    auto p = ContentLibrary::Instance().Find(Sprite::kContentKind, name, error);
    return std::static_pointer_cast<const Sprite>(p);  // none: a plain rectangle
}

// Both anchors get the same point, so the parent's size adds nothing and `size` is the element's
// full size.
RectTransform& Place(SceneObject& o, Vec2 anchor, Vec2 pivot, Vec2 pos, Vec2 size) {
    auto& rt = o.AddComponent<RectTransform>();
    rt.anchorMin = rt.anchorMax = anchor;
    rt.pivot = pivot;
    rt.anchoredPosition = pos;
    rt.sizeDelta = size;
    return rt;
}

// The label's rectangle stretches over its whole parent: anchors at 0 and 1 with no sizeDelta.
// OnFrame finds the display's label by the object name "Text".
TextLabel& Label(Engine& e, SceneObject& parent, const std::string& text, Color color, float size) {
    SceneObject& o = e.CreateObject("Text", &parent.transform());
    auto& rt = o.AddComponent<RectTransform>();
    rt.anchorMin = {0, 0};
    rt.anchorMax = {1, 1};
    rt.sizeDelta = {0, 0};
    auto& l = o.AddComponent<TextLabel>();
    l.color = color;
    l.fontSize = size;
    l.bold = true;
    l.SetText(text);
    return l;
}
}  // namespace

NumericKeypad* NumericKeypad::Open(Canvas& canvas, InputField& field) {
    Engine& e = Engine::Current();
    // Three keys and four gaps give 3 * 150 + 4 * 18 = 522 across. The six gaps in the height are
    // above the display, below it, between the four rows and under the last: 110 + 600 + 108 =
    // 818.
    const float w = 3 * kKey + 4 * kGap, h = kDisplay + 4 * kKey + 6 * kGap;
    SceneObject& root = e.CreateObject("Keypad", &canvas.gameObject().transform());
    Place(root, {0.5f, 0}, {0.5f, 0}, {0, 24}, {w, h});
    auto& bg = root.AddComponent<Image>();
    bg.sprite = Picture("ui/panel");
    bg.slice = 48;
    bg.color = kPanel;  // takes hits, so presses between keys stay on the pad
    auto& pad = root.AddComponent<NumericKeypad>();
    // Must be set before the pad's first OnFrame, which closes a pad without a field.
    pad.field_ = &field;

    SceneObject& display = e.CreateObject("Display", &root.transform());
    Place(display, {0.5f, 1}, {0.5f, 1}, {0, -kGap}, {w - 2 * kGap, kDisplay});
    auto& dimg = display.AddComponent<Image>();
    dimg.color = {1, 0.97f, 0.9f, 1};
    dimg.raycastTarget = false;
    Label(e, display, field.text, kInk, 56).bold = false;

    static const char* kKeys[12] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "Del", "0", "OK"};
    for (int i = 0; i < 12; ++i) {
        const int row = i / 3, col = i % 3;
        const std::string key = kKeys[i];
        SceneObject& k = e.CreateObject("Key " + key, &root.transform());
        // Offsets run from the panel's top left corner, with y negative going down. "0" is i = 10,
        // so row 3, column 1: x = 18 + 168 = 186, y = -(146 + 504) = -650.
        Place(k, {0, 1}, {0, 1},
              {kGap + static_cast<float>(col) * (kKey + kGap),
               -(kDisplay + 2 * kGap + static_cast<float>(row) * (kKey + kGap))},
              {kKey, kKey});
        auto& img = k.AddComponent<Image>();
        img.sprite = Picture("ui/key");
        img.slice = 32;
        img.color = key == "OK" ? kOk : kKeyColor;
        auto& b = k.AddComponent<Button>();
        // The listener holds a Ref and its own copy of the key, and does nothing once the pad is
        // gone.
        Ref<NumericKeypad> self(&pad);
        b.AddListener([self, key] {
            if (NumericKeypad* p = self.get()) p->Press(key);
        });
        Label(e, k, key, key == "OK" ? Color{1, 1, 1, 1} : kInk, 60);
    }
    return &pad;
}

void NumericKeypad::Press(const std::string& key) {
    InputField* f = field_.get();
    if (!f) return;
    if (key == "OK") f->Submit();
    else if (key == "Del") f->Backspace();
    else f->Type(key);
}

// Dropping the field first makes any later Press a no-op, even if the object is still there.
void NumericKeypad::Close() {
    field_.reset();
    if (Engine* e = Engine::TryCurrent()) e->Destroy(gameObject());
}

void NumericKeypad::OnFrame() {
    InputField* f = field_.get();
    // Losing focus ends the pad too, however it was lost. The destroyRequested check keeps a pad
    // already on its way out from being closed again.
    if (!f || !f->isActiveAndEnabled() || !f->isFocused()) {
        if (!gameObject().destroyRequested()) Close();
        return;
    }
    // The path must match the object names given in Open and Label.
    if (Transform* d = gameObject().transform().Find("Display/Text"))
        if (auto* l = d->gameObject().GetComponent<TextLabel>()) l->SetText(f->text);
}

void NumericKeypad::Bind(ClassBinder<NumericKeypad>) {}
