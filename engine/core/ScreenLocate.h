#pragma once
// Where a person would touch an object or a text on screen (screen pixels), if it is there: what
// scripted taps and drags aim at, in the program and in the engine's tests.
#include <optional>
#include <string>

#include "engine/core/Math.h"

class Engine;

std::optional<Vec2> LocateObject(Engine& engine, const std::string& name);
std::optional<Vec2> LocateText(Engine& engine, const std::string& text);
