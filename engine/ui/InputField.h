#pragma once
// A text box. A click focuses it: the keyboard types into it (Return submits, Escape leaves),
// and on a touch screen it opens the canvas's numeric keypad instead. digitsOnly keeps only
// 0-9; characterLimit (0: none) caps the length. Leaving the field raises onEndEdit, submitting
// raises onSubmit then onEndEdit; both pass the text as the argument when the operation takes one.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/BoundCall.h"
#include "engine/core/SceneObject.h"
#include "engine/core/ClassBinder.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Signal.h"

class TextLabel;
class NumericKeypad;

class InputField : public Component {
public:
    InputField() = default;
    // A copy takes the settings, not the editing state (focus, keypad) of the original.
    InputField(const InputField& o)
        : Component(o),
          text(o.text),
          digitsOnly(o.digitsOnly),
          characterLimit(o.characterLimit),
          interactable(o.interactable),
          onSubmit(o.onSubmit),
          onEndEdit(o.onEndEdit),
          textComponent(o.textComponent),
          placeholder(o.placeholder) {}

    std::string text;
    bool digitsOnly = false;
    int characterLimit = 0;
    bool interactable = true;
    std::vector<BoundCall> onSubmit;
    std::vector<BoundCall> onEndEdit;
    Ref<TextLabel> textComponent;  // shows the text; a child label is found when unset
    Ref<TextLabel> placeholder;    // shown while the text is empty

    void SetText(const std::string& t);  // filtered and capped as typing is
    const std::string& GetText() const { return text; }
    bool isFocused() const { return focused_; }
    void Focus(bool withKeypad);
    void Submit();
    void EndEdit();  // leaves the field if focused
    // Typing, as the keyboard or the keypad does it.
    void Type(const std::string& chars);
    void Backspace();

    void AddSubmitListener(std::function<void(const std::string&)> fn) { submitted_.Connect(std::move(fn)); }
    void AddEndEditListener(std::function<void(const std::string&)> fn) { endEdited_.Connect(std::move(fn)); }

    bool caretVisible() const;

    void OnFirstFrame() override;
    void OnFrame() override;
    void OnDisable() override;
    void OnPointerClick(PointerEvent&) override;

    static void Bind(ClassBinder<InputField> b);

private:
    std::string Filter(const std::string& chars) const;
    void ShowText();
    TextLabel* label() const;
    Signal<const std::string&> submitted_;
    Signal<const std::string&> endEdited_;
    bool focused_ = false;
    bool focusedThisFrame_ = false;
    double focusTime_ = 0;
    Ref<NumericKeypad> keypad_;
};
