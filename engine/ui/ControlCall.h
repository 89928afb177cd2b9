#pragma once
// Calls a control's bound operations with the control's value (an input field's text, a
// slider's value) when the operation takes an argument and the scene gave none.
#include <vector>

#include "engine/core/BoundCall.h"
#include "engine/core/SceneObject.h"

void InvokeControlCalls(const std::vector<BoundCall>& calls, const json& value);
