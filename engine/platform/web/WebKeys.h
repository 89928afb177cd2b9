#pragma once
// The browser's KeyboardEvent.code names ("KeyA", "Digit1", "Space"...) as the engine's keys.
#include <string_view>

#include "engine/core/Input.h"

Key KeyFromBrowserCode(std::string_view code);
