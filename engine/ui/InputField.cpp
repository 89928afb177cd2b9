/*
 * Edits a string by whole code points while the field has focus. Characters go through Type, which
 * filters and caps them, and ShowText then brings the label and the placeholder in line with
 * `text`. Focus starts the editing, OnFrame reads the keys while it lasts, and EndEdit stops it
 * and raises onEndEdit.
 */
#include "engine/ui/InputField.h"

#include <cmath>

#include "engine/core/Input.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ControlCall.h"
#include "engine/ui/NumericKeypad.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextLabel.h"

// Drops unwanted characters one by one instead of refusing the whole input: with digitsOnly,
// "1a-2" becomes "12".
std::string InputField::Filter(const std::string& chars) const {
    std::string out;
    for (char32_t cp : DecodeUtf8(chars)) {
        if (cp < 32 || cp == 127) continue;  // control characters never enter a field
        if (digitsOnly && (cp < '0' || cp > '9')) continue;
        out += EncodeUtf8(cp);
    }
    return out;
}

void InputField::Type(const std::string& chars) {
    if (!interactable) return;
    std::u32string now = DecodeUtf8(text);
    for (char32_t cp : DecodeUtf8(Filter(chars))) {
        // The limit counts code points, not bytes, and what fits is kept: with a limit of 4 and
        // the text "12", typing "345" leaves "1234".
        if (characterLimit > 0 && static_cast<int>(now.size()) >= characterLimit) break;
        now.push_back(cp);
    }
    std::string t;
    for (char32_t cp : now) t += EncodeUtf8(cp);
    text = t;
    ShowText();
}

void InputField::Backspace() {
    // Decoded first, so that a character of several UTF-8 bytes goes as a whole.
    std::u32string now = DecodeUtf8(text);
    if (now.empty()) return;
    now.pop_back();
    std::string t;
    for (char32_t cp : now) t += EncodeUtf8(cp);
    text = t;
    ShowText();
}

void InputField::SetText(const std::string& t) {
    text.clear();
    const bool was = interactable;
    interactable = true;  // code may set a field the player cannot edit
    Type(t);
    interactable = was;
    ShowText();
}

TextLabel* InputField::label() const {
    if (TextLabel* l = textComponent.get()) return l;
    // Only direct children are searched. The placeholder is passed over, or the typed text would
    // be written into it.
    for (Transform* c : gameObject().transform().children())
        if (auto* l = c->gameObject().GetComponent<TextLabel>(); l && l != placeholder.get()) return l;
    return nullptr;
}

// Shown for the first half of each second since focusing: at 2.3 s the remainder 0.3 shows it, at
// 2.7 s it is hidden.
bool InputField::caretVisible() const { return focused_ && std::fmod(Time::unscaledTime() - focusTime_, 1.0) < 0.5; }

void InputField::ShowText() {
    if (TextLabel* l = label()) l->SetText(text);
    if (TextLabel* p = placeholder.get()) p->gameObject().SetActive(text.empty() && !focused_);
}

void InputField::Focus(bool withKeypad) {
    if (!interactable || !isActiveAndEnabled()) return;
    // Focusing again keeps the caret's rhythm, but can still add a keypad that was not asked for
    // the first time.
    if (!focused_) {
        focused_ = true;
        focusedThisFrame_ = true;
        focusTime_ = Time::unscaledTime();
    }
    if (withKeypad && !keypad_) {
        RectTransform* rt = gameObject().GetComponent<RectTransform>();
        if (Canvas* c = rt ? rt->canvas() : nullptr) keypad_ = NumericKeypad::Open(*c, *this);
    }
    ShowText();
}

void InputField::EndEdit() {
    if (!focused_) return;
    // Cleared before anything is called, so an EndEdit reached from the keypad or a listener
    // returns at once and onEndEdit is raised once.
    focused_ = false;
    if (NumericKeypad* k = keypad_.get()) k->Close();
    keypad_.reset();
    ShowText();
    const std::string t = text;
    InvokeControlCalls(onEndEdit, t);
    endEdited_.Emit(t);
}

void InputField::Submit() {
    // Copied, so the listeners get the text as submitted even if a bound call changes the field.
    const std::string t = text;
    const bool wasFocused = focused_;
    InvokeControlCalls(onSubmit, t);
    submitted_.Emit(t);
    // A field submitted without focus raises onSubmit alone.
    if (wasFocused) EndEdit();
}

void InputField::OnFirstFrame() { SetText(text); }

void InputField::OnFrame() {
    if (!focused_) return;
    const InputState& in = Input::State();
    // Characters go in before Return is looked at, so those arriving in the same frame are part of
    // what is submitted.
    if (!in.inputString().empty()) Type(in.inputString());
    if (in.GetKeyDown(Key::Backspace)) Backspace();
    if (in.GetKeyDown(Key::Return)) {
        Submit();
        return;
    }
    if (in.GetKeyDown(Key::Escape)) {
        EndEdit();
        return;
    }
    // A press anywhere else (not on the field, not on its keypad) leaves the field.
    if (!focusedThisFrame_) {
        for (const Touch& t : in.touches()) {
            if (t.phase != TouchPhase::Began) continue;
            auto* rt = gameObject().GetComponent<RectTransform>();
            const bool onField = rt && rt->ContainsScreenPoint(t.position);
            bool onPad = false;
            if (NumericKeypad* k = keypad_.get())
                if (auto* prt = k->gameObject().GetComponent<RectTransform>())
                    onPad = prt->ContainsScreenPoint(t.position);
            if (!onField && !onPad) {
                EndEdit();
                return;
            }
        }
    }
    // Until here the flag kept a press in the first frame after Focus from ending the edit.
    focusedThisFrame_ = false;
    ShowText();  // the caret blinks
}

// Disabling a focused field closes its keypad and raises onEndEdit; without focus nothing happens.
void InputField::OnDisable() { EndEdit(); }

void InputField::OnPointerClick(PointerEvent& e) {
    if (!interactable) return;
    e.used = true;
    // The mouse is finger 0 too; a press with no mouse button held came from a touch screen.
    const bool touch = !Input::State().GetMouseButton(0) && !Input::State().GetMouseButtonUp(0);
    Focus(touch);
}

void InputField::Bind(ClassBinder<InputField> b) {
    b.Field("text", &InputField::text);
    b.Field("digitsOnly", &InputField::digitsOnly);
    b.Field("characterLimit", &InputField::characterLimit);
    b.Field("interactable", &InputField::interactable);
    b.Field("onSubmit", &InputField::onSubmit);
    b.Field("onEndEdit", &InputField::onEndEdit);
    b.Field("textComponent", &InputField::textComponent);
    b.Field("placeholder", &InputField::placeholder);
    b.Method("SetText", &InputField::SetText);
    b.Method("Submit", &InputField::Submit);
}
