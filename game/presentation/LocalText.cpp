/*
 * Fetches a text by key from the localization service, initializing it on first use, and replaces
 * numbered marks with arguments.
 */
#include "game/presentation/LocalText.h"

#include "engine/services/Services.h"

std::string FillIn(std::string text, std::initializer_list<std::string> args) {
    int i = 0;
    for (const std::string& arg : args) {
        const std::string mark = "{" + std::to_string(i++) + "}";
        // The search resumes after the inserted text, so an argument that itself contains the mark
        // cannot loop forever; "{0} of {1}" with 2 and 5 becomes "2 of 5".
        for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + arg.size()))
            text.replace(at, mark.size(), arg);
    }
    return text;
}

std::string LocalText(const std::string& key, std::initializer_list<std::string> args) {
    LocalizationService& texts = Services::Localization();
    if (!texts.initialized()) texts.Initialize();
    return FillIn(texts.Get(key), args);
}

std::string LanguageCode() {
    LocalizationService& texts = Services::Localization();
    if (!texts.initialized()) texts.Initialize();
    const auto& languages = texts.languages();
    const int i = texts.selectedIndex();
    if (i < 0 || static_cast<size_t>(i) >= languages.size()) return "en";
    return languages[static_cast<size_t>(i)].code;
}
