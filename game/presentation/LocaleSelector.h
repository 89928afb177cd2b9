#pragma once
// The player's language: re-applies the stored choice ("SelectedLocaleID", a position in the
// language list) when its scene starts, and changes it from the language buttons. With
// `buttonTemplate` set it makes one button per available language under `buttonRow`.
#include <string>
#include <vector>

#include "engine/core/ClassBinder.h"
#include "engine/core/Component.h"

class Button;
class SceneObject;

class LocaleSelector : public Component {
public:
    static constexpr const char* kPreferenceKey = "SelectedLocaleID";
    static constexpr int kDefaultPosition = 1;  // no choice stored yet

    Ref<SceneObject> buttonTemplate;  // a button with a label; copied once per language
    Ref<SceneObject> buttonRow;       // where the copies go (the template's parent when unset)
    float buttonSpacing = 340;        // reference units between the copies' centres

    void OnFirstFrame() override;
    void ChangeLocale(int localeID);
    bool changing() const { return active; }

    static void Bind(ClassBinder<LocaleSelector> b);

private:
    Routine SetLocale(int _localeID);
    void SaveSelectedLocale(int localeID);
    void MakeButtons();
    void MarkChosen();
    bool active = false;
    std::vector<Ref<Button>> buttons_;  // one per language, in the list's order
    bool buttonsMade_ = false;
};
