#pragma once
// The --dump-state and --dump-ui documents.
#include <nlohmann/json.hpp>

class Engine;

// {"scene", "time", "gameTime", "timeScale", "frames", "persistent": {CLASS: {FIELD: VALUE}}}
nlohmann::json DumpState(Engine& engine);
// [{"name", "path", "text", "rect": [x, y, w, h], "interactable", "takesHits"}...], topmost last.
nlohmann::json DumpUi(Engine& engine);
