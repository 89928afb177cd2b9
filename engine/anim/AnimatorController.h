#pragma once
// An animator controller: a data file under assets/animations/, referred to as
// "animator:NAME" (assets/animations/NAME.json).
//
//   {"parameters": [{"name": "FadeOut", "type": "trigger"},
//                   {"name": "open", "type": "bool", "default": false}],
//    "defaultState": "FadeIn",
//    "states": [{"name": "FadeIn", "speed": 1, "clip": {...AnimationClip...}}, ...],
//    "transitions": [{"from": "Idle", "to": "FadeOut", "conditions": [{"parameter": "FadeOut"}]},
//                    {"from": "any", "to": "Open", "conditions": [{"parameter": "open", "value": true}]},
//                    {"from": "FadeIn", "to": "Idle", "exitTime": true}]}
//
// A trigger condition holds while the trigger is set; the transition that fires consumes it.
// "exitTime": the transition waits until the state's clip has played once to its end.
// Transitions are tried in file order; "from": "any" leaves any state but the target itself.
// Events name operations by class and method; whether those exist is checked when an animator
// using the controller is put in a scene (the classes may belong to the game).
#include <string>
#include <vector>

#include "engine/anim/AnimationClip.h"

struct AnimatorParameter {
    enum class Type { Bool, Trigger };
    std::string name;
    Type type = Type::Bool;
    bool defaultValue = false;
};

struct AnimatorCondition {
    std::string parameter;
    bool value = true;  // bools: the value wanted; triggers: always true
};

struct AnimatorTransition {
    std::string from;  // a state name or "any"
    std::string to;
    std::vector<AnimatorCondition> conditions;
    bool exitTime = false;
};

struct AnimatorState {
    std::string name;
    double speed = 1;
    AnimationClip clip;
};

struct AnimatorController {
    static constexpr const char* kContentKind = "animator";
    std::string name;
    std::string file;
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;
    std::string defaultState;

    const AnimatorState* FindState(const std::string& n) const;
    int StateIndex(const std::string& n) const;  // -1 when none
    const AnimatorParameter* FindParameter(const std::string& n) const;

    // Reads a controller from JSON text already parsed; "" when fine, else the error naming
    // `file` and the place in it.
    static std::string Read(const nlohmann::json& j, const std::string& file, AnimatorController& out);
    static std::string ReadFile(const std::string& file, AnimatorController& out);
};
