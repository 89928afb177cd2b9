/*
 * Checks a character's spoken lines and picks the one to say for an outcome, a day and a language.
 * Binding, validation and ReturnLine all go through the kReturnFields table, so the four lists of
 * returning lines are handled alike. Lookups fall back to English, which Validate therefore
 * demands.
 */
#include "game/content/CharacterData.h"

#include <algorithm>

namespace {
// The language every record must speak; others are optional but then complete.
constexpr const char* kFirstLanguage = "en";

struct ReturnField {
    const char* field;
    CharacterData::DailyLines CharacterData::*lines;
};
// The position in this table is the `outcome` that ReturnLine takes: 0 loved, 1 other, 2 nothing,
// 3 sent away. Reordering the rows would make customers say the wrong greeting.
constexpr ReturnField kReturnFields[] = {{"returnLoved", &CharacterData::returnLoved},
                                         {"returnOther", &CharacterData::returnOther},
                                         {"returnNothing", &CharacterData::returnNothing},
                                         {"returnSentAway", &CharacterData::returnSentAway}};

// Returns an empty string when the lists are good, otherwise the first problem found. Equal
// lengths in all languages mean that a given day picks the matching entry in each.
std::string CheckDaily(const char* field, const CharacterData::DailyLines& lines) {
    const std::string where = std::string("field '") + field + "': ";
    const auto first = lines.find(kFirstLanguage);
    if (first == lines.end()) return where + "needs the lines in \"" + kFirstLanguage + "\" (a list, one line a day)";
    if (first->second.empty()) return where + "the \"" + kFirstLanguage + "\" list is empty";
    for (const auto& [language, list] : lines) {
        if (list.size() != first->second.size())
            return where + "\"" + language + "\" has " + std::to_string(list.size()) + " lines, \"" + kFirstLanguage +
                   "\" " + std::to_string(first->second.size());
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i].empty()) return where + "\"" + language + "\" line " + std::to_string(i) + " is empty";
    }
    return {};
}

// The result points into `texts`, so it is valid only while that map entry lives; null when
// neither the language nor English is there.
const std::string* Pick(const std::map<std::string, std::string>& texts, const std::string& language) {
    auto it = texts.find(language);
    if (it == texts.end()) it = texts.find(kFirstLanguage);
    return it == texts.end() ? nullptr : &it->second;
}
}  // namespace

void CharacterData::Bind(ClassBinder<CharacterData> b) {
    b.Field("name", &CharacterData::name);
    b.Field("characterSprite", &CharacterData::characterSprite);
    b.Field("customerData", &CharacterData::customerData);
    b.Field("introText", &CharacterData::introText);
    for (const auto& f : kReturnFields) b.Field(f.field, f.lines);
    b.Field("welcomeBack", &CharacterData::welcomeBack);
}

// Reports only the first problem; an empty string means the record is accepted.
std::string CharacterData::Validate() const {
    if (name.empty()) return "field 'name': a character needs a name";
    for (const auto& f : kReturnFields)
        if (auto why = CheckDaily(f.field, this->*f.lines); !why.empty()) return why;
    if (welcomeBack.find(kFirstLanguage) == welcomeBack.end())
        return std::string("field 'welcomeBack': needs the line in \"") + kFirstLanguage + "\"";
    for (const auto& [language, line] : welcomeBack)
        if (line.empty()) return "field 'welcomeBack': the \"" + language + "\" line is empty";
    return {};
}

std::string CharacterData::ReturnLine(int outcome, int32_t day, const std::string& language) const {
    // The day check also protects the subtraction below: day 1 would give -1, which turns into a
    // huge index as size_t.
    if (outcome < 0 || outcome >= static_cast<int>(std::size(kReturnFields)) || day < 2) return {};
    const DailyLines& lines = this->*kReturnFields[outcome].lines;
    auto it = lines.find(language);
    // An empty list is treated like a missing language, both here and after the fallback, so
    // size() - 1 below cannot wrap around.
    if (it == lines.end() || it->second.empty()) it = lines.find(kFirstLanguage);
    if (it == lines.end() || it->second.empty()) return {};
    // With three lines, day 2 gives index 0 and day 4 index 2; day 9 gives min(7, 2) = 2, the last
    // line again.
    const size_t at = std::min(static_cast<size_t>(day - 2), it->second.size() - 1);
    return it->second[at];
}

std::string CharacterData::WelcomeBack(const std::string& language) const {
    const std::string* line = Pick(welcomeBack, language);
    return line ? *line : std::string();
}
