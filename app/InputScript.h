#pragma once
// Scripted input: one event a line, "SECONDS EVENT ARGS", in rising time order; '#' starts a
// comment line. Coordinates are in the reference layout (1920 x 1080 on the default screen), origin
// bottom left.
//
//   0.5 press Space
//   1.0 tap 960 540
//   1.2 tap-text Start
//   2.0 drag "Counter Item" Customer
//   3.0 type 24
#include <string>
#include <vector>

#include "engine/core/Input.h"
#include "engine/core/Math.h"

struct ScriptEvent {
    enum class Type {
        KeyDown,
        KeyUp,
        Press,
        MouseDown,
        MouseUp,
        TouchDown,
        TouchMove,
        TouchUp,
        Tap,
        TapObject,
        TapText,
        Drag,
        Type  // typed text, as a keyboard's text input delivers it
    };
    double time = 0;
    Type type = Type::Press;
    Key key = Key::None;
    int id = 0;
    Vec2 position;     // reference layout
    std::string name;  // object name or text
    std::string to;    // drag target
    int line = 0;
};

struct ScriptParse {
    std::vector<ScriptEvent> events;
    std::string error;  // "FILE:LINE: what" when a line is bad
};

ScriptParse ParseInputScript(const std::string& text, const std::string& fileName);
ScriptParse ReadInputScript(const std::string& file);
