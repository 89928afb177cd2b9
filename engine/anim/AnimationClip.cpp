/*
 * Turns the JSON of a clip into checked curves and events, and works out a curve's value at a
 * given time. AnimationClip::Read drives the parsing: each curve and event goes through its own
 * reader, and the first problem ends the read with a message that says where it lies. Evaluation
 * relies on what the readers enforce: at least one key, times in order, and numbers where numbers
 * are needed.
 */
#include "engine/anim/AnimationClip.h"

#include <algorithm>
#include <cmath>

#include "engine/core/FieldCodec.h"
#include "engine/core/PointerSort.h"

namespace {

bool FiniteNumber(const nlohmann::json& j) { return j.is_number() && std::isfinite(j.get<double>()); }

std::string ReadText(const nlohmann::json& o, const char* key, std::string& out, const std::string& where) {
    if (!o.contains(key)) return {};
    if (!o[key].is_string()) return where + ", field '" + key + "': expected a text, found " + JsonTypeName(o[key]);
    out = o[key].get<std::string>();
    return {};
}

const char* const kProperties[] = {"position.x", "position.y", "position.z", "scale.x", "scale.y",
                                   "scale.z",    "scale",      "rotation",   "active"};

std::string ReadCurve(const nlohmann::json& c, const std::string& where, AnimationCurve& out) {
    if (!c.is_object()) return where + ": expected an object, found " + JsonTypeName(c);
    for (auto it = c.begin(); it != c.end(); ++it) {
        static const char* kKeys[] = {"path", "property", "component", "field", "channel", "keys", "comment"};
        // A misspelt key is an error rather than silently ignored; 'comment' is accepted but not
        // read.
        if (std::none_of(std::begin(kKeys), std::end(kKeys), [&](const char* k) { return it.key() == k; }))
            return where + ": unknown field '" + it.key() + "'";
    }
    for (auto [key, dst] : {std::pair{"path", &out.path},
                            {"property", &out.property},
                            {"component", &out.component},
                            {"field", &out.field},
                            {"channel", &out.channel}}) {
        auto err = ReadText(c, key, *dst, where);
        if (!err.empty()) return err;
    }
    // True when both are given or both are missing, so exactly one kind of target gets through.
    if (out.property.empty() == out.component.empty())
        return where + ": give either 'property' (a transform property) or 'component' and 'field'";
    if (!out.property.empty() &&
        std::none_of(std::begin(kProperties), std::end(kProperties), [&](const char* p) { return out.property == p; }))
        return where + ", field 'property': unknown property '" + out.property + "'";
    if (!out.component.empty() && out.field.empty()) return where + ": a keyed component needs a 'field'";
    if (!out.channel.empty() && out.channel != "x" && out.channel != "y" && out.channel != "z" && out.channel != "r" &&
        out.channel != "g" && out.channel != "b" && out.channel != "a")
        return where + ", field 'channel': expected one of x, y, z, r, g, b, a";
    if (!c.contains("keys") || !c["keys"].is_array() || c["keys"].empty())
        return where + ", field 'keys': expected a list of [time, value] pairs";
    // Assumed numeric until a key proves otherwise: a single flag or text among the keys makes the
    // whole curve switch instead of interpolate.
    out.numeric = true;
    for (size_t i = 0; i < c["keys"].size(); ++i) {
        const auto& k = c["keys"][i];
        const std::string at = where + ", key " + std::to_string(i);
        if (!k.is_array() || k.size() != 2 || !FiniteNumber(k[0]) || k[0].get<double>() < 0)
            return at + ": expected [time, value] with a time of 0 or more";
        // Equal times are allowed and make a jump: with [0, 0], [1, 5], [1, 9], [2, 9] the value
        // climbs towards 5 and is 9 at time 1, because the search takes the last key not after t.
        if (!out.keys.empty() && k[0].get<double>() < out.keys.back().time) return at + ": keys must be in time order";
        if (!k[1].is_number()) out.numeric = false;
        else if (!FiniteNumber(k[1])) return at + ": the value is not a finite number";
        out.keys.push_back({k[0].get<double>(), k[1]});
    }
    if (!out.property.empty() && out.property != "active" && !out.numeric)
        return where + ": a transform property takes numbers";
    // ApplyCurve takes these values with get<bool>, which throws on any other type.
    if (out.property == "active")
        for (const auto& k : out.keys)
            if (!k.value.is_boolean()) return where + ": 'active' takes true or false";
    if (!out.channel.empty() && !out.numeric) return where + ": a channel takes numbers";
    return {};
}

std::string ReadEvent(const nlohmann::json& e, const std::string& where, AnimationEvent& out) {
    if (!e.is_object()) return where + ": expected an object, found " + JsonTypeName(e);
    for (auto it = e.begin(); it != e.end(); ++it)
        if (it.key() != "time" && it.key() != "call" && it.key() != "arg" && it.key() != "path" &&
            it.key() != "comment")
            return where + ": unknown field '" + it.key() + "'";
    if (!e.contains("time") || !FiniteNumber(e["time"]) || e["time"].get<double>() < 0)
        return where + ", field 'time': expected a number of seconds, 0 or more";
    out.time = e["time"].get<double>();
    std::string call;
    auto err = ReadText(e, "call", call, where);
    if (!err.empty()) return err;
    // Splits at the first dot: "LevelChanger.OnFadeComplete" has it at 12, giving class
    // "LevelChanger" and method "OnFadeComplete". A missing 'call' leaves the text empty and fails
    // the same test as one without a dot.
    const auto dot = call.find('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 == call.size())
        return where + ", field 'call': expected \"Class.Operation\"";
    out.className = call.substr(0, dot);
    out.method = call.substr(dot + 1);
    err = ReadText(e, "path", out.path, where);
    if (!err.empty()) return err;
    out.arg = e.contains("arg") ? e["arg"] : nlohmann::json();
    return {};
}

}  // namespace

// Texts, flags and other non-numbers hold the last key reached; numbers are blended between the
// two keys around t. Keys [0, 0] and [1, 3] at 0.25 give 0 + (3 - 0) * 0.25 = 0.75.
nlohmann::json AnimationCurve::ValueAt(double t) const {
    if (keys.empty()) return nullptr;
    if (t <= keys.front().time) return keys.front().value;
    if (t >= keys.back().time) return keys.back().value;
    // Finds the first key strictly after t. The two returns above leave t between the first and
    // last times, so both `next` and the key before it exist.
    auto next =
        std::upper_bound(keys.begin(), keys.end(), t, [](double x, const AnimationKey& k) { return x < k.time; });
    auto prev = next - 1;
    if (!numeric) return prev->value;
    const double span = next->time - prev->time;
    const double f = span > 0 ? (t - prev->time) / span : 1.0;
    const double a = prev->value.get<double>(), b = next->value.get<double>();
    return a + (b - a) * f;
}

// Needs a numeric curve with at least one key, as neither is tested here. Its arithmetic must stay
// in step with ValueAt, since ApplyCurve picks one or the other by the curve's kind.
double AnimationCurve::NumberAt(double t) const {
    if (t <= keys.front().time) return keys.front().value.get<double>();
    if (t >= keys.back().time) return keys.back().value.get<double>();
    auto next =
        std::upper_bound(keys.begin(), keys.end(), t, [](double x, const AnimationKey& k) { return x < k.time; });
    auto prev = next - 1;
    const double span = next->time - prev->time;
    const double f = span > 0 ? (t - prev->time) / span : 1.0;
    const double a = prev->value.get<double>(), b = next->value.get<double>();
    return a + (b - a) * f;
}

// Expects a fresh `out`: curves and events are appended to what is there, and a failed read leaves
// it partly filled.
std::string AnimationClip::Read(const nlohmann::json& j, const std::string& where, AnimationClip& out) {
    if (!j.is_object()) return where + ": expected a clip object, found " + JsonTypeName(j);
    for (auto it = j.begin(); it != j.end(); ++it)
        if (it.key() != "length" && it.key() != "loop" && it.key() != "curves" && it.key() != "events" &&
            it.key() != "comment")
            return where + ": unknown field '" + it.key() + "'";
    if (j.contains("loop")) {
        if (!j["loop"].is_boolean()) return where + ", field 'loop': expected true or false";
        out.loop = j["loop"].get<bool>();
    }
    if (j.contains("curves")) {
        if (!j["curves"].is_array()) return where + ", field 'curves': expected a list";
        for (size_t i = 0; i < j["curves"].size(); ++i) {
            AnimationCurve c;
            auto err = ReadCurve(j["curves"][i], where + ", curve " + std::to_string(i), c);
            if (!err.empty()) return err;
            out.curves.push_back(std::move(c));
        }
    }
    if (j.contains("events")) {
        if (!j["events"].is_array()) return where + ", field 'events': expected a list";
        for (size_t i = 0; i < j["events"].size(); ++i) {
            AnimationEvent e;
            auto err = ReadEvent(j["events"][i], where + ", event " + std::to_string(i), e);
            if (!err.empty()) return err;
            out.events.push_back(std::move(e));
        }
        // FireEvents stops at the first event past its window, so events must be in time order
        // whatever order the file has.
        StableSortValues(out.events, [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
    }
    double last = 0;
    // There is a last key to look at because ReadCurve refuses an empty key list.
    for (const auto& c : out.curves) last = std::max(last, c.keys.back().time);
    for (const auto& e : out.events) last = std::max(last, e.time);
    out.length = last;
    if (j.contains("length")) {
        if (!FiniteNumber(j["length"]) || j["length"].get<double>() < 0)
            return where + ", field 'length': expected a number of seconds, 0 or more";
        out.length = j["length"].get<double>();
        // A longer length holds the final values until the end; a shorter one would leave keys or
        // events that playback never reaches. With a last event at 0.5, a 'length' of 0.8 is fine
        // and 0.3 is refused.
        if (out.length < last) return where + ", field 'length': shorter than its last key or event";
    }
    return {};
}
