/*
 * Turns a position in the language list into the selected language. At the first frame and on each
 * accepted button press it runs one routine that waits for the texts, corrects a position outside
 * the list, selects and stores it, then builds the buttons once and updates which of them can be
 * pressed. The routine may wait over several frames, so the `active` flag keeps presses from
 * starting a second one.
 */
#include "game/presentation/LocaleSelector.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/services/Services.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextLabel.h"

namespace {
// Position of English in the list, the language a stray position falls back to.
int EnglishPosition(const std::vector<Language>& languages) {
    for (size_t i = 0; i < languages.size(); ++i)
        if (languages[i].code == "en") return static_cast<int>(i);
    // Also the answer for an empty list, so the caller has to check for that before selecting.
    return 0;
}
}  // namespace

void LocaleSelector::OnFirstFrame() {
    // Reading the preferences here is what reports (and keeps aside) a damaged file at start.
    const int stored = Services::Preferences().GetInt(kPreferenceKey, kDefaultPosition);
    StartRoutine(SetLocale(stored));
    if (buttonTemplate) buttonTemplate->SetActive(false);
}

void LocaleSelector::ChangeLocale(int localeID) {
    if (active) return;  // one change at a time; a second press while it runs is dropped
    StartRoutine(SetLocale(localeID));
}

Routine LocaleSelector::SetLocale(int _localeID) {
    // Set before the possible wait below, so that ChangeLocale drops presses until the routine has
    // finished.
    active = true;
    LocalizationService& texts = Services::Localization();
    if (!texts.initialized()) texts.Initialize();
    if (!texts.initialized()) co_await Until{[] { return Services::Localization().initialized(); }};
    const auto& languages = texts.languages();
    int position = _localeID;
    // The default position 1 is already out of range when the list holds one language (1 >= 1),
    // and English's position, here 0, takes its place.
    if (position < 0 || position >= static_cast<int>(languages.size())) {
        position = EnglishPosition(languages);
        Log::Warning("LocaleSelector: no language at position " + std::to_string(_localeID) + " of " +
                     std::to_string(languages.size()) + "; English is used");
    }
    // The corrected position is what gets stored, so the next start does not meet the bad one
    // again.
    if (!languages.empty()) {
        texts.Select(position);
        SaveSelectedLocale(position);
    }
    MakeButtons();
    MarkChosen();
    active = false;
}

void LocaleSelector::MarkChosen() {
    // The language in use is shown as the one that cannot be pressed.
    const int chosen = Services::Localization().selectedIndex();
    for (size_t i = 0; i < buttons_.size(); ++i)
        if (buttons_[i]) buttons_[i]->SetInteractable(static_cast<int>(i) != chosen);
}

void LocaleSelector::SaveSelectedLocale(int localeID) {
    PreferencesService& prefs = Services::Preferences();
    prefs.SetInt(kPreferenceKey, localeID);
    prefs.Save();
}

void LocaleSelector::MakeButtons() {
    if (buttonsMade_ || !buttonTemplate) return;
    buttonsMade_ = true;
    Transform* parent = buttonRow ? &buttonRow->transform() : buttonTemplate->transform().parent();
    const auto& languages = Services::Localization().languages();
    // Centres the row on x = 0: three languages at a spacing of 340 give -340, 0 and 340.
    const float first = -buttonSpacing * static_cast<float>(languages.size() - 1) / 2;
    // The listeners outlive this call, and possibly the selector; the Ref lets them find out that
    // it is gone.
    Ref<LocaleSelector> self(this);
    for (size_t i = 0; i < languages.size(); ++i) {
        SceneObject* copy = Engine::Current().Instantiate(*buttonTemplate, parent);
        if (!copy) continue;
        copy->name = languages[i].name + " Button";
        if (RectTransform* rt = copy->GetComponent<RectTransform>()) {
            Vec2 p = rt->anchoredPosition;
            p.x = first + buttonSpacing * static_cast<float>(i);
            rt->anchoredPosition = p;
        }
        // Each language is named in itself, so a player lost in another language finds theirs.
        if (TextLabel* label = copy->GetComponentInChildren<TextLabel>(true)) label->SetText(languages[i].name);
        if (Button* button = copy->GetComponent<Button>()) {
            buttons_.emplace_back(button);
            const int position = static_cast<int>(i);
            button->AddListener([self, position] {
                if (self) self->ChangeLocale(position);
            });
        }
        // OnFirstFrame hides the template, and a copy taken after that needs switching on to be
        // seen.
        copy->SetActive(true);
    }
}

void LocaleSelector::Bind(ClassBinder<LocaleSelector> b) {
    b.Field("buttonTemplate", &LocaleSelector::buttonTemplate);
    b.Field("buttonRow", &LocaleSelector::buttonRow);
    b.Field("buttonSpacing", &LocaleSelector::buttonSpacing);
    b.State("active", &LocaleSelector::active);
    b.Method("ChangeLocale", &LocaleSelector::ChangeLocale);
}
