#pragma once
// A quick reader for the plain JSON the game's own files are written in. It builds exactly the
// value the full reader (ParseJson) builds, and gives up on anything it is not sure of (escapes
// by code point, a byte-order mark, numbers too long to convert exactly by itself, any error),
// so that the full reader decides those and words every error as it always has.
#include <nlohmann/json.hpp>
#include <string>

// true when `text` was read into `out`; false: nothing is said about `text` (and `out` is left
// as it was), ask the full reader.
bool QuickParseJson(const std::string& text, nlohmann::json& out);

