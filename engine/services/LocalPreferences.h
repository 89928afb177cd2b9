#pragma once
// Preferences in preferences.json in the data folder: one JSON object, whole numbers as JSON
// integers, numbers as JSON reals, texts as strings. Read on first use (and again when the data
// folder changes); Save() writes through WriteFileAtomically. A damaged or unreadable file logs
// one warning naming it, is moved aside to preferences.json.bad, and the store starts empty.
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <variant>

#include "engine/services/PreferencesService.h"

class LocalPreferences : public PreferencesService {
public:
    using Value = std::variant<int, float, std::string>;

    int GetInt(const std::string& key, int fallback = 0) override;
    float GetFloat(const std::string& key, float fallback = 0) override;
    std::string GetString(const std::string& key, const std::string& fallback = {}) override;
    void SetInt(const std::string& key, int value) override;
    void SetFloat(const std::string& key, float value) override;
    void SetString(const std::string& key, const std::string& value) override;
    bool HasKey(const std::string& key) override;
    void DeleteKey(const std::string& key) override;
    void DeleteAll() override;
    std::string Save() override;

    std::string file() const;

    // The reader on its own: fills `out` from preferences text; "" when fine, else the problem
    // naming `name`. Entries of a type the store does not hold are skipped with a warning.
    static std::string Parse(const std::string& text, const std::string& name, std::map<std::string, Value>& out);
    static std::string Serialize(const std::map<std::string, Value>& values);

private:
    void EnsureLoaded();
    std::map<std::string, Value> values_;
    std::string loadedFrom_;
    bool loaded_ = false;
};
