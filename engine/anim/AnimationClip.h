#pragma once
// A clip: properties keyed over time and events that call bound operations at their time.
//
//   {"length": 0.5, "loop": false,
//    "curves": [{"path": "Overlay", "component": "Image", "field": "color", "channel": "a",
//                "keys": [[0, 0], [0.5, 1]]},
//               {"property": "position.x", "keys": [[0, 0], [1, 3]]},
//               {"property": "active", "keys": [[0, true], [0.4, false]]},
//               {"path": "Icon", "component": "Image", "field": "sprite",
//                "keys": [[0, "sprite:a"], [0.2, "sprite:b"]]}],
//    "events": [{"time": 0.5, "call": "LevelChanger.OnFadeComplete", "arg": null, "path": ""}]}
//
// "path" names a child of the animator's object ("" or absent: the object itself; "a/b" for
// deeper children). Transform properties: position.x/y/z, scale.x/y/z, rotation, active.
// Numeric keys are interpolated linearly; any other value (pictures, texts, flags) switches at
// its key.
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

struct AnimationKey {
    double time = 0;
    nlohmann::json value;
};

struct AnimationCurve {
    std::string path;
    std::string property;            // a transform property, or empty when a component field is keyed
    std::string component;           // class name of the keyed component
    std::string field;               // bound field of that component
    std::string channel;             // x/y/z or r/g/b/a inside the field's value; empty: the whole value
    std::vector<AnimationKey> keys;  // by time
    bool numeric = true;             // every key is a number: interpolate

    // The value at `time` (clamped to the first and last key).
    nlohmann::json ValueAt(double time) const;
    // The same as a number, for a numeric curve with keys (what ValueAt gives, without a document).
    double NumberAt(double time) const;
};

struct AnimationEvent {
    double time = 0;
    std::string path;
    std::string className;
    std::string method;
    nlohmann::json arg;
};

struct AnimationClip {
    double length = 0;
    bool loop = false;
    std::vector<AnimationCurve> curves;
    std::vector<AnimationEvent> events;  // by time

    // Reads a clip object; "" when fine, else what is wrong and where (`where` is prefixed).
    static std::string Read(const nlohmann::json& j, const std::string& where, AnimationClip& out);
};
