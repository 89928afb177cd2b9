#pragma once
// Key-value preferences that outlive the program: whole numbers, numbers and texts.
#include <string>

class PreferencesService {
public:
    virtual ~PreferencesService() = default;
    virtual int GetInt(const std::string& key, int fallback = 0) = 0;
    virtual float GetFloat(const std::string& key, float fallback = 0) = 0;
    virtual std::string GetString(const std::string& key, const std::string& fallback = {}) = 0;
    virtual void SetInt(const std::string& key, int value) = 0;
    virtual void SetFloat(const std::string& key, float value) = 0;
    virtual void SetString(const std::string& key, const std::string& value) = 0;
    virtual bool HasKey(const std::string& key) = 0;
    virtual void DeleteKey(const std::string& key) = 0;
    virtual void DeleteAll() = 0;
    // Writes the store out atomically; "" when fine, else the error (also logged).
    virtual std::string Save() = 0;
};
