#pragma once
// The program's JSON reader. It builds exactly the value nlohmann's reader builds (types,
// number bits, a repeated key's last value, a zero byte read as the end of the text) and, for a
// text that is no JSON, words the error as nlohmann's reader does (position, "last read", what
// it expected), so the browser build carries no second reader.
#include <nlohmann/json.hpp>
#include <string>

// Containers nested deeper than this are refused before they are built: destroying a deeply
// nested value recurses.
constexpr int kJsonMaxDepth = 512;

// true when `text` was read into `out`. false: `out` is left as it was and `message` (when
// given) holds nlohmann's words for the fault, without its "[json.exception...] " prefix, or
// nothing when the text nests deeper than kJsonMaxDepth.
bool ReadJson(const std::string& text, nlohmann::json& out, std::string* message = nullptr);
