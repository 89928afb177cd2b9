/*
 * Builds compact JSON text by appending; the object's own text stays without its closing brace,
 * which str() adds to a copy.
 */
#include "engine/core/JsonObjectText.h"

#include "engine/core/JsonWriter.h"

JsonObjectText& JsonObjectText::AddText(std::string_view key, const std::string& text) {
    // Text longer than its opening brace already holds a member.
    if (text_.size() > 1) text_ += ',';
    text_ += JsonText(nlohmann::json(std::string(key)), -1, badText_);
    text_ += ':';
    text_ += text;
    return *this;
}

JsonObjectText& JsonObjectText::Add(const char* key, const nlohmann::json& value) {
    return AddText(key, JsonText(value, -1, badText_));
}

std::string JsonArrayText(const std::vector<std::string>& items) {
    std::string out = "[";
    for (size_t i = 0; i < items.size(); ++i) {
        if (i) out += ',';
        out += items[i];
    }
    return out + "]";
}
