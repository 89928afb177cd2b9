/*
 * Plays the clips of a controller's states on an object and its children. Each frame Advance first
 * tries the transitions, then moves the clip time, writes the keyed values through Sample and
 * calls the events passed on the way. Enter is the single place where the state changes; it resets
 * the clock and raises generation_, which is how Advance and FireEvents notice that a call has
 * switched the state under them. Parameters set by the game take effect at the next
 * TryTransitions, and setting one must drop the remembered "no transition" answer.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "engine/anim/AnimationSystem.h"
#include "engine/core/BoundCall.h"
#include "engine/core/ClassRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/JsonWriter.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"

// Takes ["open", true] or {"name": "open", "value": true}, with exactly two entries in either; `v`
// is written only once the whole shape has matched.
std::string FieldCodec<AnimatorBoolArg>::Read(const json& j, AnimatorBoolArg& v, const FieldContext&) {
    if (j.is_array() && j.size() == 2 && j[0].is_string() && j[1].is_boolean()) {
        v.name = j[0].get<std::string>();
        v.value = j[1].get<bool>();
        return {};
    }
    if (j.is_object() && j.size() == 2 && j.contains("name") && j["name"].is_string() && j.contains("value") &&
        j["value"].is_boolean()) {
        v.name = j["name"].get<std::string>();
        v.value = j["value"].get<bool>();
        return {};
    }
    return "expected [\"parameter\", true or false], found " + JsonText(j);
}

namespace {
// Positions and colours share the numbering, so "y" and "g" are both entry 1. Whatever is left
// counts as 3, which is right for "a" because ReadCurve lets no other name through.
int ChannelIndex(const std::string& ch) {
    if (ch == "x" || ch == "r") return 0;
    if (ch == "y" || ch == "g") return 1;
    if (ch == "z" || ch == "b") return 2;
    return 3;
}
}  // namespace

std::string Animator::Describe() const {
    std::string s = "Animator on '" + gameObject().name + "'";
    if (controller) s += " (" + controller->file + ")";
    return s;
}

void Animator::WarnOnce(const std::string& text) {
    if (std::find(warned_.begin(), warned_.end(), text) != warned_.end()) return;
    warned_.push_back(text);
    Log::Warning(text);
}

// Fills in the defaults once, and triggers start off whatever their default says. The setters call
// it before writing, or a later fill would overwrite what they set. Without a controller it does
// nothing and can still run later.
void Animator::EnsureParameters() {
    if (parametersReady_ || !controller) return;
    parametersReady_ = true;
    noTransition_.known = false;
    asleepOn_ = nullptr;
    for (const auto& p : controller->parameters)
        parameters_[p.name] = p.type == AnimatorParameter::Type::Bool && p.defaultValue;
}

SceneObject* Animator::TargetOf(const std::string& path) const {
    if (path.empty()) return &gameObject();
    Transform* t = transform().Find(path);
    return t ? &t->gameObject() : nullptr;
}

// --- the interface the game uses ---------------------------------------------------------------

void Animator::Play(const std::string& state) {
    if (!controller) return Log::Warning(Describe() + ": Play('" + state + "') without a controller");
    const int i = controller->StateIndex(state);
    if (i < 0) return Log::Warning(Describe() + ": no state named '" + state + "'");
    EnsureParameters();
    started_ = true;
    // Only the state changes here; its first values and any events at 0 wait for the next Advance,
    // which may take a transition out of it first.
    Enter(i);
}

void Animator::SetBool(const std::string& name, bool value) {
    EnsureParameters();
    const AnimatorParameter* p = controller ? controller->FindParameter(name) : nullptr;
    if (!p) return Log::Warning(Describe() + ": no parameter named '" + name + "'");
    if (p->type != AnimatorParameter::Type::Bool)
        return Log::Warning(Describe() + ": '" + name + "' is a trigger, not a bool");
    parameters_[name] = value;
    noTransition_.known = false;
    asleepOn_ = nullptr;
}

bool Animator::GetBool(const std::string& name) const {
    const AnimatorParameter* p = controller ? controller->FindParameter(name) : nullptr;
    if (!p) {
        Log::Warning(Describe() + ": no parameter named '" + name + "'");
        return false;
    }
    // Before EnsureParameters has run the map has no entry, and a const method cannot fill it, so
    // the controller's default answers. A trigger reads as true while it is set and not yet used.
    auto it = parameters_.find(name);
    if (it != parameters_.end()) return it->second;
    return p->type == AnimatorParameter::Type::Bool && p->defaultValue;
}

void Animator::SetTrigger(const std::string& name) { SetTriggerTo(name, true); }

void Animator::ResetTrigger(const std::string& name) { SetTriggerTo(name, false); }

void Animator::SetTriggerTo(const std::string& name, bool on) {
    EnsureParameters();
    const AnimatorParameter* p = controller ? controller->FindParameter(name) : nullptr;
    if (!p) return Log::Warning(Describe() + ": no parameter named '" + name + "'");
    if (p->type != AnimatorParameter::Type::Trigger)
        return Log::Warning(Describe() + ": '" + name + "' is a bool, not a trigger");
    parameters_[name] = on;
    noTransition_.known = false;
    asleepOn_ = nullptr;
}

// --- hooks --------------------------------------------------------------------------------------

void Animator::OnCreate() { CheckEvents(); }

void Animator::OnEnable() {
    Engine::Current().System<AnimationSystem>().Add(*this);
    if (!controller) return;
    EnsureParameters();
    // Each time the object comes back it starts from the default state, as on the first time.
    started_ = true;
    // Parameters keep their values from before; only the state starts over. Sampling right away
    // puts the starting values in place before the first Advance, but events at 0 are left for
    // that Advance.
    Enter(controller->StateIndex(controller->defaultState));
    Sample();
}

void Animator::OnDisable() {
    if (Engine* e = Engine::TryCurrent())
        if (auto* s = e->FindSystem<AnimationSystem>()) s->Remove(*this);
}

// Events name operations of classes that may belong to the game; they are checked against the
// object they will be called on once the animator is in a scene.
void Animator::CheckEvents() {
    if (!controller) return;
    for (const auto& state : controller->states)
        for (const auto& ev : state.clip.events) {
            const std::string where = Describe() + ", state '" + state.name + "', event at " + std::to_string(ev.time) +
                                      " s (" + ev.className + "." + ev.method + ")";
            // Each test needs the one before it to have passed, so an event reports only its first
            // problem. These are warnings only; the event stays in the clip.
            const ClassInfo* info = ClassRegistry::Instance().Find(ev.className);
            const MethodInfo* m = info ? info->FindMethod(ev.method) : nullptr;
            if (!info) WarnOnce(where + ": no class named '" + ev.className + "'");
            else if (!m) WarnOnce(where + ": '" + ev.className + "' has no operation '" + ev.method + "'");
            else if (auto err = m->check(ev.arg, FieldContext{}); !err.empty()) WarnOnce(where + ": " + err);
            else if (SceneObject* target = TargetOf(ev.path); !target) WarnOnce(where + ": no child '" + ev.path + "'");
            else if (!target->GetComponent(*info)) WarnOnce(where + ": '" + target->name + "' has no " + ev.className);
        }
}

// --- time, transitions, keyed values and events --------------------------------------------------

void Animator::Enter(int stateIndex) {
    // A negative index, as from a name that was not found, leaves the current state running.
    if (!controller || stateIndex < 0) return;
    state_ = stateIndex;
    const AnimatorState& s = controller->states[static_cast<size_t>(stateIndex)];
    stateName_ = s.name;
    time_ = 0;
    finished_ = false;
    completedOnce_ = false;
    fresh_ = true;
    // Raised even when the same state is entered again, so a running Advance can tell that the
    // time it holds is out of date.
    ++generation_;
    noTransition_.known = false;
    asleepOn_ = nullptr;
    // One null per curve: null equals no number, flag or text, so the first Sample writes each
    // such value even if the previous state had left the same one.
    lastApplied_.assign(s.clip.curves.size(), json());
}

bool Animator::TryTransitions() {
    // The outcome depends on the state, on completedOnce_ and on the parameters. The first two are
    // compared here; setting a parameter clears `known` instead. This spares the scan on frames
    // where nothing changed.
    const NoTransition now{true, controller.get(), state_, completedOnce_};
    if (noTransition_.known && noTransition_.controller == now.controller && noTransition_.state == now.state &&
        noTransition_.completedOnce == now.completedOnce)
        return false;
    for (const auto& t : controller->transitions) {
        if (t.from != "any" && t.from != stateName_) continue;
        // Without this an "any" transition would restart its own target on each frame its
        // conditions hold.
        if (t.from == "any" && t.to == stateName_) continue;
        if (t.exitTime && !completedOnce_) continue;
        bool ok = true;
        for (const auto& c : t.conditions) {
            auto it = parameters_.find(c.parameter);
            // A parameter with no entry counts as false, so it meets a condition that asks for
            // false.
            if ((it != parameters_.end() && it->second) != c.value) ok = false;
        }
        if (!ok) continue;
        // Triggers are used up only now that the transition is certain, so one whose other
        // conditions fail keeps its trigger for later. Bools stay as set.
        for (const auto& c : t.conditions)
            if (const auto* p = controller->FindParameter(c.parameter);
                p && p->type == AnimatorParameter::Type::Trigger)
                parameters_[c.parameter] = false;
        Enter(controller->StateIndex(t.to));
        return true;
    }
    noTransition_ = now;
    asleepOn_ = nullptr;
    return false;
}

void Animator::Advance(double seconds) {
    asleepOn_ = nullptr;
    if (!controller || state_ < 0) return;
    EnsureParameters();
    TryTransitions();  // at most one a frame, so a cycle of transitions cannot spin
    const AnimatorState& s = controller->states[static_cast<size_t>(state_)];
    const AnimationClip& clip = s.clip;
    // A negative product holds the clip still rather than running it backwards.
    const double d = std::max(0.0, seconds * s.speed * speed);
    const int gen = generation_;
    // An event fires in the frame whose clip time reaches it; events at 0 when the state begins.
    bool fromStart = fresh_;
    fresh_ = false;
    double from = time_;
    // A looping clip of length 0 takes the one-shot path below, since fmod by zero gives no usable
    // time.
    if (clip.loop && clip.length > 0) {
        double to = from + d;
        // With length 0.5, time 0.4 and d 0.7, `to` starts at 1.1: one lap fires what lies after
        // 0.4 up to 0.5, the next fires 0 to 0.5, and 0.1 is left over. After four laps in a frame
        // the fmod below drops the remaining whole ones, so a long stall skips their events.
        for (int lap = 0; lap < 4 && to >= clip.length; ++lap) {
            completedOnce_ = true;
            time_ = clip.length;
            Sample();
            FireEvents(from, clip.length, fromStart);
            // An event has changed the state or switched the animator off; going on would
            // overwrite the time_ that Enter has just reset.
            if (gen != generation_ || !isActiveAndEnabled()) return;
            to -= clip.length;
            from = 0;
            fromStart = true;
        }
        time_ = std::fmod(to, clip.length);
        Sample();
        FireEvents(from, time_, fromStart);
        return;
    }
    if (finished_) return;
    // Clamped so that the last sample lands exactly on the end. A clip of length 0 finishes on its
    // first Advance.
    time_ = std::min(clip.length, from + d);
    if (time_ >= clip.length) finished_ = completedOnce_ = true;
    Sample();
    FireEvents(from, time_, fromStart);
}

// Covers times after `from` up to and including `to`, so an event on the border of two frames
// fires once: one at 0.5 fires in 0.4 to 0.5 and is skipped in 0.5 to 0.6. `includeFrom` adds the
// start itself, for events at 0.
void Animator::FireEvents(double from, double to, bool includeFrom) {
    const AnimatorState& s = controller->states[static_cast<size_t>(state_)];
    const int gen = generation_;
    for (const auto& ev : s.clip.events) {
        if (ev.time < from || (ev.time == from && !includeFrom)) continue;
        if (ev.time > to) break;
        SceneObject* target = TargetOf(ev.path);
        if (!target) {
            Log::Warning(Describe() + ", state '" + s.name + "': event target '" + ev.path + "' is gone");
            continue;
        }
        InvokeOperation(*target, ev.className, ev.method, ev.arg);
        // The call may have played another state or switched this animator off.
        if (gen != generation_ || !isActiveAndEnabled()) return;
    }
}

void Animator::Sample() {
    if (!controller || state_ < 0) return;
    const AnimationClip& clip = controller->states[static_cast<size_t>(state_)].clip;
    for (size_t i = 0; i < clip.curves.size(); ++i) ApplyCurve(i, clip.curves[i], time_);
}

namespace {
// A keyed transform property; false for a name that is none of them.
bool SetTransformProperty(Transform& t, std::string_view property, float v) {
    using namespace std::string_view_literals;  // compared by length first
    if (property == "position.x"sv) t.localPosition.x = v;
    else if (property == "position.y"sv) t.localPosition.y = v;
    else if (property == "position.z"sv) t.localPosition.z = v;
    else if (property == "scale.x"sv) t.localScale.x = v;
    else if (property == "scale.y"sv) t.localScale.y = v;
    else if (property == "scale.z"sv) t.localScale.z = v;
    else if (property == "scale"sv) t.localScale = {v, v, t.localScale.z};
    else if (property == "rotation"sv) t.localRotation = v;
    else return false;
    return true;
}
}  // namespace

void Animator::ApplyCurve(size_t index, const AnimationCurve& curve, double time) {
    using namespace std::string_view_literals;
    // A transform property keyed with numbers, most curves, every frame: its value as a number.
    // Numbers compare as the documents below would (by value, whatever their kind).
    if (curve.numeric && !curve.keys.empty() && !curve.property.empty() && curve.property != "active"sv) {
        const double number = curve.NumberAt(time);
        if (index < lastApplied_.size()) {
            json& last = lastApplied_[index];
            // An unchanged value is not written again, so between changes the game's own writes to
            // the property stay.
            if (last.is_number() && last.get<double>() == number) return;
            last = number;
        }
        SceneObject* target = TargetOf(curve.path);
        if (!target)
            return WarnOnce(Describe() + ", state '" + stateName_ + "', curve " + std::to_string(index) + ": no child '" +
                            curve.path + "'");
        SetTransformProperty(target->transform(), curve.property, static_cast<float>(number));
        return;
    }
    json value = curve.ValueAt(time);
    if (index < lastApplied_.size() && lastApplied_[index] == value) return;
    if (index < lastApplied_.size()) lastApplied_[index] = value;
    // Built only when something is wrong: this runs for every curve every frame.
    const auto where = [&] { return Describe() + ", state '" + stateName_ + "', curve " + std::to_string(index); };
    SceneObject* target = TargetOf(curve.path);
    if (!target) return WarnOnce(where() + ": no child '" + curve.path + "'");
    if (!curve.property.empty()) {
        if (curve.property == "active"sv) {
            if (target->activeSelf() != value.get<bool>()) target->SetActive(value.get<bool>());
            return;
        }
        SetTransformProperty(target->transform(), curve.property, value.get<float>());
        return;
    }
    Component* c = target->GetComponent(std::string_view(curve.component));
    if (!c || !c->classInfo()) return WarnOnce(where() + ": '" + target->name + "' has no " + curve.component);
    const FieldInfo* f = c->classInfo()->FindField(curve.field);
    if (!f || f->kind != FieldInfo::Kind::Setting)
        return WarnOnce(where() + ": " + curve.component + " has no field '" + curve.field + "'");
    FieldContext ctx;
    ctx.file = controller->file;
    ctx.object = target->name;
    ctx.component = curve.component;
    ctx.field = curve.field;
    // A channel is changed by reading the whole field, replacing one entry and writing it all
    // back, so the other channels keep what they hold now, including what an earlier curve wrote
    // this frame. For a colour, "a" replaces entry 3 of [r, g, b, a].
    if (!curve.channel.empty()) {
        json current = f->write(c);
        if (current.is_string()) {  // colours are written "#RRGGBBAA"
            Color col;
            if (!FieldCodec<Color>::Read(current, col, ctx).empty())
                return WarnOnce(where() + ": field '" + curve.field + "' has no channels");
            current = json::array();
            for (float part : {col.r, col.g, col.b, col.a}) current.push_back(part);
        }
        const size_t ch = static_cast<size_t>(ChannelIndex(curve.channel));
        if (!current.is_array() || ch >= current.size())
            return WarnOnce(where() + ": field '" + curve.field + "' has no channel '" + curve.channel + "'");
        current[ch] = value;
        value = std::move(current);
    }
    if (auto err = f->read(c, value, ctx); !err.empty()) WarnOnce(ctx.Error(err));
}

void Animator::Bind(ClassBinder<Animator> b) {
    b.Field("controller", &Animator::controller);
    b.Field("unscaledTime", &Animator::unscaledTime);
    b.Field("speed", &Animator::speed);
    b.State("state", &Animator::stateName_);
    b.State("parameters", &Animator::parameters_);
    b.Method("Play", &Animator::Play);
    b.Method("SetTrigger", &Animator::SetTrigger);
    b.Method("ResetTrigger", &Animator::ResetTrigger);
    // An event carries a single argument, so the two values of SetBool are bound through
    // SetBoolArg.
    b.Method("SetBool", &Animator::SetBoolArg);
}
