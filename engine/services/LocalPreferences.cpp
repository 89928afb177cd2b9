/*
 * Keeps preferences in a map in memory that mirrors one JSON file. The getters, setters, deletes
 * and Save all pass through EnsureLoaded, which fills the map with Parse on first use and again
 * when the data folder differs from the one last read. Changes stay in memory until Save turns the
 * map into text with Serialize and writes it, so changes not yet saved are dropped when the folder
 * changes.
 */
#include "engine/services/LocalPreferences.h"

#include <cmath>
#include <limits>

#include "engine/core/FilePath.h"
#include "engine/core/Files.h"
#include "engine/core/JsonFile.h"
#include "engine/core/JsonWriter.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

// Without a data folder the path is empty, which EnsureLoaded takes as nothing to read and Save as
// an error.
std::string LocalPreferences::file() const {
    const std::string& folder = DataFolder::path();
    return folder.empty() ? std::string() : JoinPath(folder, "preferences.json");
}

std::string LocalPreferences::Parse(const std::string& text, const std::string& name,
                                    std::map<std::string, Value>& out) {
    nlohmann::json doc;
    if (auto err = ParseJson(text, name, doc); !err.empty()) return err;
    if (!doc.is_object()) return name + ": expected an object of preferences";
    std::map<std::string, Value> values;
    int skipped = 0;
    std::string firstSkipped;
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        // The parser stores 3 as unsigned and -3 as signed, hence two integer branches. 3000000000
        // is above the int maximum of 2147483647, fits neither and is left out rather than turned
        // into a float.
        const auto& v = it.value();
        // Unsigned numbers are integers too; read as a long long the largest would wrap below 0.
        if (v.is_number_integer() && !v.is_number_unsigned() && v.get<long long>() >= std::numeric_limits<int>::min() &&
            v.get<long long>() <= std::numeric_limits<int>::max()) {
            values[it.key()] = static_cast<int>(v.get<long long>());
        } else if (v.is_number_unsigned() &&
                   v.get<unsigned long long>() <= static_cast<unsigned long long>(std::numeric_limits<int>::max())) {
            values[it.key()] = static_cast<int>(v.get<unsigned long long>());
        } else if (v.is_number_float() && std::isfinite(v.get<double>()) &&
                   std::fabs(v.get<double>()) <= std::numeric_limits<float>::max()) {
            // A finite double can still be too large for a float: 1e39 exceeds about 3.4e38 and is
            // left out.
            values[it.key()] = static_cast<float>(v.get<double>());
        } else if (v.is_string()) {
            values[it.key()] = v.get<std::string>();
        } else {
            if (skipped++ == 0) firstSkipped = it.key();
        }
    }
    if (skipped)
        Log::Warning(name + ": " + std::to_string(skipped) + " entr" + (skipped == 1 ? "y" : "ies") +
                     " not a whole number, number or text (first: '" + firstSkipped + "'); left out");
    // Replaced only at the end, so an early error return leaves the caller's map as it was.
    out = std::move(values);
    return {};
}

std::string LocalPreferences::Serialize(const std::map<std::string, Value>& values) {
    nlohmann::json doc = nlohmann::json::object();
    for (const auto& [k, v] : values) {
        // A float is written as a JSON real even when whole: 5.0f becomes 5.0, not 5, so Parse
        // reads it back as a float and GetFloat still finds it.
        if (const int* i = std::get_if<int>(&v)) doc[k] = *i;
        else if (const float* f = std::get_if<float>(&v)) doc[k] = static_cast<double>(*f);
        else doc[k] = std::get<std::string>(v);
    }
    // Invalid UTF-8 in a text must not make the whole store unwritable.
    return JsonText(doc, 2, nlohmann::json::error_handler_t::replace) + "\n";
}

void LocalPreferences::EnsureLoaded() {
    const std::string& folder = DataFolder::path();
    if (loaded_ && loadedFrom_ == folder) return;
    // Marked as loaded before the file is read, so a missing or damaged file is not tried again on
    // every access.
    loaded_ = true;
    loadedFrom_ = folder;
    values_.clear();
    const auto path = file();
    // No file yet is the normal first run: an empty store and no warning.
    if (path.empty() || !PathExists(path)) return;
    std::string text;
    std::string err = ReadTextFile(path, text);
    if (err.empty()) err = Parse(text, path, values_);
    if (err.empty()) return;
    values_.clear();
    const std::string aside = path + ".bad";
    // Moved away so that the next Save does not write over the damaged contents.
    RenamePath(path, aside);
    Log::Warning(err + "; kept aside as " + std::string(FileName(aside)) + ", starting with no preferences");
}

int LocalPreferences::GetInt(const std::string& key, int fallback) {
    EnsureLoaded();
    auto it = values_.find(key);
    // The stored type must match exactly, with no conversion: a key set with SetFloat gives the
    // fallback here.
    const int* v = it == values_.end() ? nullptr : std::get_if<int>(&it->second);
    return v ? *v : fallback;
}

float LocalPreferences::GetFloat(const std::string& key, float fallback) {
    EnsureLoaded();
    auto it = values_.find(key);
    const float* v = it == values_.end() ? nullptr : std::get_if<float>(&it->second);
    return v ? *v : fallback;
}

std::string LocalPreferences::GetString(const std::string& key, const std::string& fallback) {
    EnsureLoaded();
    auto it = values_.find(key);
    const std::string* v = it == values_.end() ? nullptr : std::get_if<std::string>(&it->second);
    return v ? *v : fallback;
}

void LocalPreferences::SetInt(const std::string& key, int value) {
    EnsureLoaded();
    values_[key] = value;
}

void LocalPreferences::SetFloat(const std::string& key, float value) {
    EnsureLoaded();
    // JSON has no form for NaN or infinity, so the value is refused and the key keeps what it
    // held.
    if (!std::isfinite(value)) return Log::Warning("Preferences: '" + key + "' not set: the number is not finite");
    values_[key] = value;
}

void LocalPreferences::SetString(const std::string& key, const std::string& value) {
    EnsureLoaded();
    values_[key] = value;
}

bool LocalPreferences::HasKey(const std::string& key) {
    EnsureLoaded();
    return values_.count(key) != 0;
}

void LocalPreferences::DeleteKey(const std::string& key) {
    EnsureLoaded();
    values_.erase(key);
}

void LocalPreferences::DeleteAll() {
    // Loading first matters: were the map cleared before the first read, the next access would
    // bring the file's entries back.
    EnsureLoaded();
    values_.clear();
}

std::string LocalPreferences::Save() {
    // A Save before any other access must load too, or it would replace the file with an empty
    // object.
    EnsureLoaded();
    const auto path = file();
    std::string err = path.empty() ? std::string("Preferences: no data folder to save into")
                                   : WriteFileAtomically(path, Serialize(values_));
    if (!err.empty()) Log::Warning(err);
    return err;
}
