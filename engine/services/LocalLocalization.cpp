/*
 * Initialize only records the request; Tick loads the language list and tables in a later frame
 * and then tells the listeners. languages_ and tables_ run in parallel, and selected_ indexes
 * both. Get looks in the selected table, then in the first language's, and finally returns the key
 * itself. A list that cannot be read leaves both vectors empty, and start-up still counts as
 * finished.
 */
#include "engine/services/LocalLocalization.h"

#include <nlohmann/json.hpp>

#include "engine/core/ContentLibrary.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/FilePath.h"
#include "engine/core/JsonFile.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/services/Services.h"

namespace {
// A language code names a file: letters, digits, '-' and '_' only.
bool SafeCode(const std::string& code) {
    // The code becomes part of a file path. Refusing dots and slashes keeps it from pointing
    // outside the localization folder.
    if (code.empty() || code.size() > 16) return false;
    // The cast matters because isalnum is undefined for negative char values, which bytes above
    // 127 can be.
    for (char c : code)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_') return false;
    return true;
}
}  // namespace

// Languages gather in a local list that replaces `out` only at the end, so after an error `out`
// still holds what it had before.
std::string LocalLocalization::ParseLanguages(const std::string& text, const std::string& name,
                                              std::vector<Language>& out) {
    nlohmann::json doc;
    if (auto err = ParseJson(text, name, doc); !err.empty()) return err;
    if (!doc.is_object() || !doc.contains("languages") || !doc["languages"].is_array() || doc["languages"].empty())
        return name + ", field 'languages': expected a list of at least one language";
    std::vector<Language> list;
    const auto& arr = doc["languages"];
    for (size_t i = 0; i < arr.size(); ++i) {
        // Positions in messages count from 0, like the indexes used by Select and "start".
        const std::string at = name + ", language " + std::to_string(i);
        if (!arr[i].is_object()) return at + ": expected {\"code\": ..., \"name\": ...}";
        Language l;
        if (!arr[i].contains("code") || !arr[i]["code"].is_string() || !SafeCode(arr[i]["code"].get<std::string>()))
            return at + ", field 'code': expected a short code of letters, digits, '-' or '_'";
        l.code = arr[i]["code"].get<std::string>();
        if (arr[i].contains("name")) {
            if (!arr[i]["name"].is_string())
                return at + ", field 'name': expected a text, found " + JsonTypeName(arr[i]["name"]);
            l.name = arr[i]["name"].get<std::string>();
        } else {
            // The name is optional; the code stands in for it.
            l.name = l.code;
        }
        // The comparison is exact, so "en" and "EN" count as two languages.
        for (const auto& other : list)
            if (other.code == l.code) return at + ": the code '" + l.code + "' appears twice";
        list.push_back(std::move(l));
    }
    out = std::move(list);
    return {};
}

void LocalLocalization::Initialize() {
    // requested_ is never reset, so the files are read once per object.
    if (requested_ || initialized_) return;
    requested_ = true;
    requestFrame_ = Time::frameCount();
    Services::EnsureTicking();
}

void LocalLocalization::Tick(long long frame) {
    if (!requested_ || initialized_ || frame <= requestFrame_) return;
    LoadNow();
    // Set before the listeners are told, so that a Get from one of them finds the texts instead of
    // the start-up warning.
    initialized_ = true;
    RaiseChanged();
}

void LocalLocalization::LoadNow() {
    const auto folder = folder_.empty() ? JoinPath(ContentLibrary::Instance().root(), "localization") : folder_;
    const std::string listFile = JoinPath(folder, "languages.json");
    std::string text;
    std::string err = ReadTextFile(listFile, text);
    if (err.empty()) err = ParseLanguages(text, listFile, languages_);
    if (!err.empty()) {
        languages_.clear();
        Log::Warning(err + "; texts show their keys");
    }
    tables_ = std::vector<StringTable>(languages_.size());  // not assign(): no table copied
    // A table that fails to load keeps its place in the vector; removing it would shift the later
    // languages against their tables.
    for (size_t i = 0; i < languages_.size(); ++i) {
        const std::string file = JoinPath(folder, languages_[i].code + ".json");
        if (auto e = tables_[i].Load(file); !e.empty())
            Log::Warning(e + "; that language falls back to " + languages_.front().name);
    }
    // "start": the position a new player begins at (the language selection's default).
    nlohmann::json doc;
    // The list is parsed a second time because ParseLanguages hands back only the languages. A
    // failed first read skips this.
    if (err.empty() && ParseJson(text, listFile, doc).empty() && doc.contains("start")) {
        const auto& st = doc["start"];
        // With two languages 0 and 1 are accepted, while 2 or -1 is logged and the selection
        // stays. The range is checked as long long, before the value is narrowed to int.
        if (st.is_number_integer() && st.get<long long>() >= 0 &&
            st.get<long long>() < static_cast<long long>(languages_.size()))
            selected_ = static_cast<int>(st.get<long long>());
        else Log::Warning(listFile + ", field 'start': expected the position of one of the languages");
    }
    if (selected_ >= static_cast<int>(languages_.size())) selected_ = 0;
}

void LocalLocalization::Select(int index) {
    // Until loading has run the list is empty, so every index is refused here.
    if (index < 0 || index >= static_cast<int>(languages_.size()))
        return Log::Warning("Localization: no language number " + std::to_string(index));
    if (index == selected_) return;
    selected_ = index;
    // Raised before the listeners are told, so they already see the new number.
    ++revision_;
    RaiseChanged();
}

bool LocalLocalization::Select(const std::string& code) {
    for (size_t i = 0; i < languages_.size(); ++i)
        if (languages_[i].code == code) {
            // Choosing the current language again returns true but tells nobody.
            Select(static_cast<int>(i));
            return true;
        }
    Log::Warning("Localization: no language '" + code + "'");
    return false;
}

std::string LocalLocalization::Get(const std::string& key) {
    if (!initialized_) {
        // The leading line break marks keys asked for too early. Language codes are never empty,
        // so such an entry cannot match a "de\nkey" one, and the same key can be reported again
        // after start-up.
        if (reported_.insert("\n" + key).second)
            Log::Warning("Localization: '" + key + "' asked for before the start-up finished");
        return key;
    }
    // With no languages the key is returned without a log line, as LoadNow has already warned.
    if (languages_.empty()) return key;
    const size_t sel = static_cast<size_t>(selected_);
    if (const std::string* s = tables_[sel].Find(key)) return *s;
    // With "de" first and "en" selected, a key missing from en.json gives the German text. If "de"
    // itself is selected this repeats the failed search and the key is shown.
    const std::string* first = tables_.front().Find(key);
    if (reported_.insert(languages_[sel].code + "\n" + key).second)
        Log::Warning("Localization: no text for '" + key + "' in " + languages_[sel].name +
                     (first && sel != 0 ? "; using " + languages_.front().name : "; showing the key"));
    return first ? *first : key;
}
