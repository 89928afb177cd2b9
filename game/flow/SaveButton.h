#pragma once
// Saves the game when the button on its object is pressed, and says so on `confirmation`.
#include "engine/core/ClassBinder.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Subscription.h"

class TextLabel;

class SaveButton : public Component {
public:
    Ref<TextLabel> confirmation;  // may be empty

    void OnFirstFrame() override;
    void OnDisable() override;
    void OnDestroy() override;
    void SaveButtonClick();

    static void Bind(ClassBinder<SaveButton> b);

private:
    Subscription saves_;  // the line follows every save while the menu shows, autosaves too
};
