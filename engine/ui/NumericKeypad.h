#pragma once
// The on-screen number pad an input field opens on a touch screen: keys 0-9, delete and OK,
// drawn in the field's canvas. It is made in code under the canvas and removes itself when done.
#include "engine/core/ClassBinder.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

class InputField;
class Canvas;

class NumericKeypad : public Component {
public:
    // Builds the pad's objects under `canvas` for `field`.
    static NumericKeypad* Open(Canvas& canvas, InputField& field);
    void Close();
    void Press(const std::string& key);  // "0".."9", "Del", "OK"
    InputField* field() const { return field_.get(); }

    void OnFrame() override;

    static void Bind(ClassBinder<NumericKeypad> b);

private:
    Ref<InputField> field_;
};
