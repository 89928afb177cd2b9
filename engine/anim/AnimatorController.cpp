/*
 * Turns a parsed JSON document into an AnimatorController, checking it as it goes, and looks up
 * states and parameters by name. The readers return an error text, empty for success, and the
 * first error ends the whole read, leaving the output partly filled. Parameters come first, then
 * states, the default state and transitions, because the later parts are checked against names the
 * earlier ones stored. The lookups also serve the readers themselves, to find duplicates and names
 * that do not exist.
 */
#include "engine/anim/AnimatorController.h"

#include <algorithm>
#include <cmath>

#include "engine/core/FieldCodec.h"
#include "engine/core/JsonFile.h"

namespace {

// Reports the first key of `o` outside `known`, so a misspelt optional field gives an error
// instead of silently leaving its default. `o` must be an object, since key() throws on an array's
// iterator; callers check that first.
std::string UnknownKey(const nlohmann::json& o, std::initializer_list<const char*> known, const std::string& where) {
    for (auto it = o.begin(); it != o.end(); ++it)
        if (std::none_of(known.begin(), known.end(), [&](const char* k) { return it.key() == k; }))
            return where + ": unknown field '" + it.key() + "'";
    return {};
}

// The member named `key`, found once; null when there is none.
const nlohmann::json* Member(const nlohmann::json& o, const char* key) {
    auto it = o.find(key);
    return it == o.end() ? nullptr : &*it;
}

// Reads a text field into `out`. When `required` is false a missing field is no error and leaves
// `out` as it was, so a caller can put a default there beforehand; a field that is present must
// still be a non-empty string.
std::string Text(const nlohmann::json& o, const char* key, std::string& out, const std::string& where, bool required) {
    const nlohmann::json* v = Member(o, key);
    if (!v) return required ? where + ": missing field '" + key + "'" : std::string();
    if (!v->is_string() || v->get_ref<const std::string&>().empty())
        return where + ", field '" + key + "': expected a non-empty text, found " + JsonTypeName(*v);
    out = v->get_ref<const std::string&>();
    return {};
}

// Appends to out.parameters in file order. Has to run before ReadTransitions, whose conditions
// look their parameters up by name.
std::string ReadParameters(const nlohmann::json& j, const std::string& where, AnimatorController& out) {
    if (!j.is_array()) return where + ", field 'parameters': expected a list";
    for (size_t i = 0; i < j.size(); ++i) {
        const auto& p = j[i];
        const std::string at = where + ", parameter " + std::to_string(i);
        if (!p.is_object()) return at + ": expected an object";
        if (auto e = UnknownKey(p, {"name", "type", "default", "comment"}, at); !e.empty()) return e;
        AnimatorParameter param;
        if (auto e = Text(p, "name", param.name, at, true); !e.empty()) return e;
        std::string type;
        if (auto e = Text(p, "type", type, at, true); !e.empty()) return e;
        if (type == "bool") param.type = AnimatorParameter::Type::Bool;
        else if (type == "trigger") param.type = AnimatorParameter::Type::Trigger;
        else return at + ", field 'type': expected \"bool\" or \"trigger\"";
        if (const auto* d = Member(p, "default")) {
            if (!d->is_boolean()) return at + ", field 'default': expected true or false";
            param.defaultValue = d->get<bool>();
        }
        // Looked up before the push, so a parameter never meets itself: with two named "open" at 0
        // and 1, the first is stored and the error names parameter 1.
        if (out.FindParameter(param.name)) return at + ": a second parameter named '" + param.name + "'";
        out.parameters.push_back(std::move(param));
    }
    return {};
}

// A missing field arrives here as null, which is no array, so absent, wrongly typed and empty
// lists share one message. Success therefore means at least one state, which Read relies on when
// it takes the front one.
std::string ReadStates(const nlohmann::json& j, const std::string& where, AnimatorController& out) {
    if (!j.is_array() || j.empty()) return where + ", field 'states': expected a list of at least one state";
    for (size_t i = 0; i < j.size(); ++i) {
        const auto& s = j[i];
        const std::string at = where + ", state " + std::to_string(i);
        if (!s.is_object()) return at + ": expected an object";
        if (auto e = UnknownKey(s, {"name", "speed", "clip", "comment"}, at); !e.empty()) return e;
        AnimatorState state;
        if (auto e = Text(s, "name", state.name, at, true); !e.empty()) return e;
        // Reserved because a transition's "from" tests for "any" before it looks for a state, so a
        // state of that name could never be singled out there.
        if (state.name == "any") return at + ": 'any' is not a state name";
        if (const auto* speed = Member(s, "speed")) {
            // NaN compares false with < 0, so finiteness needs its own test. Zero is accepted.
            if (!speed->is_number() || !std::isfinite(speed->get<double>()) || speed->get<double>() < 0)
                return at + ", field 'speed': expected a number, 0 or more";
            state.speed = speed->get<double>();
        }
        if (const auto* clip = Member(s, "clip")) {
            if (auto e = AnimationClip::Read(*clip, at + " ('" + state.name + "'), clip", state.clip); !e.empty())
                return e;
        }
        if (out.FindState(state.name)) return at + ": a second state named '" + state.name + "'";
        out.states.push_back(std::move(state));
    }
    return {};
}

// Needs out.parameters and out.states complete. Transitions keep the names, not indexes, once
// those are known to exist.
std::string ReadTransitions(const nlohmann::json& j, const std::string& where, AnimatorController& out) {
    if (!j.is_array()) return where + ", field 'transitions': expected a list";
    for (size_t i = 0; i < j.size(); ++i) {
        const auto& t = j[i];
        const std::string at = where + ", transition " + std::to_string(i);
        if (!t.is_object()) return at + ": expected an object";
        if (auto e = UnknownKey(t, {"from", "to", "conditions", "exitTime", "comment"}, at); !e.empty()) return e;
        AnimatorTransition tr;
        if (auto e = Text(t, "from", tr.from, at, true); !e.empty()) return e;
        if (auto e = Text(t, "to", tr.to, at, true); !e.empty()) return e;
        // "any" is accepted only as a source; as a target it fails the next check, since no state
        // can bear that name.
        if (tr.from != "any" && !out.FindState(tr.from)) return at + ", field 'from': no state named '" + tr.from + "'";
        if (!out.FindState(tr.to)) return at + ", field 'to': no state named '" + tr.to + "'";
        if (const auto* exitTime = Member(t, "exitTime")) {
            if (!exitTime->is_boolean()) return at + ", field 'exitTime': expected true or false";
            tr.exitTime = exitTime->get<bool>();
        }
        if (const auto* conditions = Member(t, "conditions")) {
            const auto& cs = *conditions;
            if (!cs.is_array()) return at + ", field 'conditions': expected a list";
            for (size_t k = 0; k < cs.size(); ++k) {
                const std::string cat = at + ", condition " + std::to_string(k);
                const auto& ck = cs[k];
                if (!ck.is_object()) return cat + ": expected an object";
                if (auto e = UnknownKey(ck, {"parameter", "value"}, cat); !e.empty()) return e;
                AnimatorCondition c;
                if (auto e = Text(ck, "parameter", c.parameter, cat, true); !e.empty()) return e;
                // Points into out.parameters, which does not grow during this loop, so it stays
                // valid for the type check below.
                const AnimatorParameter* p = out.FindParameter(c.parameter);
                if (!p) return cat + ", field 'parameter': no parameter named '" + c.parameter + "'";
                if (const auto* value = Member(ck, "value")) {
                    if (!value->is_boolean()) return cat + ", field 'value': expected true or false";
                    // Even "value": true is refused for a trigger, so its condition always keeps
                    // the default of true.
                    if (p->type == AnimatorParameter::Type::Trigger)
                        return cat + ": a trigger condition takes no value";
                    c.value = value->get<bool>();
                }
                tr.conditions.push_back(std::move(c));
            }
        }
        // Such a transition would have nothing to wait for. An empty "conditions" list counts as
        // none: {"from": "Idle", "to": "FadeOut", "conditions": []} is refused, and adding
        // "exitTime": true makes it valid.
        if (tr.conditions.empty() && !tr.exitTime) return at + ": a transition needs conditions or 'exitTime'";
        out.transitions.push_back(std::move(tr));
    }
    return {};
}

}  // namespace

// The pointer goes into `states`, so adding a state may leave it dangling.
const AnimatorState* AnimatorController::FindState(const std::string& n) const {
    const int i = StateIndex(n);
    return i < 0 ? nullptr : &states[static_cast<size_t>(i)];
}

// A linear search that gives the first match; names are unique in a controller that Read accepted,
// so there is no other.
int AnimatorController::StateIndex(const std::string& n) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == n) return static_cast<int>(i);
    return -1;
}

const AnimatorParameter* AnimatorController::FindParameter(const std::string& n) const {
    for (const auto& p : parameters)
        if (p.name == n) return &p;
    return nullptr;
}

// Expects a fresh `out`: the lists are appended to, so names left from an earlier read would be
// reported as duplicates. After an error `out` holds whatever was read up to that point and should
// be dropped.
std::string AnimatorController::Read(const nlohmann::json& j, const std::string& file, AnimatorController& out) {
    if (!j.is_object()) return file + ": expected an animator controller object, found " + JsonTypeName(j);
    if (auto e = UnknownKey(j, {"parameters", "defaultState", "states", "transitions", "comment"}, file); !e.empty())
        return e;
    out.file = file;
    if (const auto* parameters = Member(j, "parameters"))
        if (auto e = ReadParameters(*parameters, file, out); !e.empty()) return e;
    const auto* states = Member(j, "states");
    if (auto e = ReadStates(states ? *states : nlohmann::json(), file, out); !e.empty()) return e;
    // The first state is the default unless the file names another: with states FadeIn and Idle
    // and no "defaultState", Text leaves "FadeIn" in place. The lookup after it can therefore fail
    // only for a name the file gave.
    out.defaultState = out.states.front().name;
    if (auto e = Text(j, "defaultState", out.defaultState, file, false); !e.empty()) return e;
    if (!out.FindState(out.defaultState))
        return file + ", field 'defaultState': no state named '" + out.defaultState + "'";
    if (const auto* transitions = Member(j, "transitions"))
        if (auto e = ReadTransitions(*transitions, file, out); !e.empty()) return e;
    return {};
}

// A file that cannot be read or parsed returns its error before `out` is touched.
std::string AnimatorController::ReadFile(const std::string& file, AnimatorController& out) {
    nlohmann::json doc;
    if (auto e = ReadJsonFile(file, doc); !e.empty()) return e;
    return Read(doc, file, out);
}
