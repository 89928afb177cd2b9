#pragma once
// A JSON object's text with its members in the order they are added, written as nlohmann's
// compact dump() writes one (files that people read keep their own order of members). One
// JSON value type serves the whole program; this keeps a second, ordered one out of it.
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "engine/core/JsonWriter.h"

class JsonObjectText {
public:
    using Handler = nlohmann::json::error_handler_t;
    explicit JsonObjectText(Handler badText = Handler::strict) : badText_(badText) {}

    JsonObjectText& Add(std::string_view key, const nlohmann::json& value) {
        return AddText(key, JsonText(value, -1, badText_));
    }
    // A literal key as it is (the browser's code passes a string_view as a copy in memory).
    JsonObjectText& Add(const char* key, const nlohmann::json& value);
    // `text` is JSON already (an object or array made by another writer).
    JsonObjectText& AddText(std::string_view key, const std::string& text);
    std::string str() const { return text_ + "}"; }

private:
    Handler badText_;
    std::string text_ = "{";
};

// A JSON array of values that are JSON text already.
std::string JsonArrayText(const std::vector<std::string>& items);
