#include "engine/services/StringTable.h"

#include <nlohmann/json.hpp>

#include "engine/core/JsonFile.h"
#include "engine/core/Log.h"

std::string StringTable::Parse(const std::string& text, const std::string& name) {
    texts_.clear();
    nlohmann::json doc;
    if (auto err = ParseJson(text, name, doc); !err.empty()) return err;
    if (!doc.is_object()) return name + ": expected an object of key -> text";
    int skipped = 0;
    std::string first;
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        if (it.value().is_string()) texts_[it.key()] = it.value().get<std::string>();
        else if (skipped++ == 0) first = it.key();
    }
    if (skipped)
        Log::Warning(name + ": " + std::to_string(skipped) + " value" + (skipped == 1 ? " is" : "s are") +
                     " not a text (first: key '" + first + "'); left out");
    return {};
}

std::string StringTable::Load(const std::string& file) {
    texts_.clear();
    std::string text;
    if (auto err = ReadTextFile(file, text); !err.empty()) return err;
    return Parse(text, file);
}

const std::string* StringTable::Find(const std::string& key) const {
    auto it = texts_.find(key);
    return it == texts_.end() ? nullptr : &it->second;
}
