/*
 * Reads a JSON object into a hash map of texts for lookup by key. Load reads the file and gives
 * its text to Parse; both clear the table first, so a failure leaves it empty rather than holding
 * the previous texts.
 */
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
    texts_.reserve(doc.size());
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        // The document goes when the table is read: its texts move over rather than copied.
        if (auto* value = it.value().get_ptr<std::string*>()) texts_.insert_or_assign(it.key(), std::move(*value));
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

// Null when the key is missing. The pointer refers into the table, so it must not be kept across
// another Parse or Load, which clears it.
const std::string* StringTable::Find(const std::string& key) const {
    auto it = texts_.find(key);
    return it == texts_.end() ? nullptr : &it->second;
}
