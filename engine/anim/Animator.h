#pragma once
// Plays an animator controller on its object: parameters, the current state, its clip's keyed
// properties and events. Advanced by the AnimationSystem at the animation step of the frame, in
// scaled time (or unscaled with "unscaledTime", for fades over a paused game).
//
// Scene fields: "controller" ("animator:Fade"), "unscaledTime", "speed".
// Bound operations: Play(state), SetTrigger(name), ResetTrigger(name), SetBool(["name", true]).
// Unknown states and parameters log a warning and change nothing.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/core/ClassBinder.h"
#include "engine/core/Component.h"

// The argument of the bound SetBool: ["name", true] or {"name": "open", "value": true}.
struct AnimatorBoolArg {
    std::string name;
    bool value = false;
};

template <>
struct FieldCodec<AnimatorBoolArg> {
    static std::string Read(const json& j, AnimatorBoolArg& v, const FieldContext&);
    static json Write(const AnimatorBoolArg& v) {
        json a = json::array();
        a.push_back(v.name);
        a.push_back(v.value);
        return a;
    }
    static void Remap(AnimatorBoolArg&, const RemapTable&) {}
};

class Animator : public Component {
public:
    std::shared_ptr<const AnimatorController> controller;
    bool unscaledTime = false;
    float speed = 1;  // times every state's own speed: a shorter fade plays its clip faster

    void Play(const std::string& state);
    void SetBool(const std::string& name, bool value);
    bool GetBool(const std::string& name) const;
    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);

    const std::string& currentState() const { return stateName_; }
    double stateTime() const { return time_; }
    // Played its clip to the end once (always false for a looping clip).
    bool stateFinished() const { return finished_; }

    // The AnimationSystem's step: transitions, then time, keyed values and events.
    void Advance(double seconds);
    // Whether Advance would change nothing now (most animators wait at the end of a clip that
    // does not loop, in a state no transition can leave until something it reads changes).
    bool Waiting() const {
        // Asked every frame of every animator: the answer found once holds until Advance or a
        // change of what no transition could leave (both forget it) or of the controller.
        if (asleepOn_ && asleepOn_ == controller.get()) return true;
        asleepOn_ = nullptr;
        if (!controller || state_ < 0) return true;
        if (!parametersReady_ || fresh_ || !finished_ || !noTransition_.known) return false;
        if (noTransition_.controller != controller.get() || noTransition_.state != state_ ||
            noTransition_.completedOnce != completedOnce_)
            return false;
        const AnimationClip& clip = controller->states[static_cast<size_t>(state_)].clip;
        if (clip.loop && clip.length > 0) return false;
        asleepOn_ = controller.get();
        return true;
    }

    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;

    static void Bind(ClassBinder<Animator> b);

private:
    void SetBoolArg(AnimatorBoolArg a) { SetBool(a.name, a.value); }
    // Sets or clears a trigger; a name that is no trigger is warned about and changes nothing.
    void SetTriggerTo(const std::string& name, bool on);
    void Enter(int stateIndex);
    bool TryTransitions();
    void FireEvents(double from, double to, bool includeFrom);
    void Sample();
    void ApplyCurve(size_t index, const AnimationCurve& curve, double time);
    void CheckEvents();
    void EnsureParameters();
    void WarnOnce(const std::string& text);
    SceneObject* TargetOf(const std::string& path) const;
    std::string Describe() const;

    std::map<std::string, bool> parameters_;
    int state_ = -1;
    std::string stateName_;
    double time_ = 0;
    bool finished_ = false;
    bool completedOnce_ = false;
    bool fresh_ = false;  // entered, not yet advanced
    bool started_ = false;
    bool parametersReady_ = false;
    int generation_ = 0;  // changes whenever a state is entered
    std::vector<nlohmann::json> lastApplied_;
    std::vector<std::string> warned_;
    // Set when no transition could be taken: none can be until a parameter, the state, the
    // state's completion or the controller changes (most animators wait in one state for long).
    struct NoTransition {
        bool known = false;
        const AnimatorController* controller = nullptr;
        int state = -1;
        bool completedOnce = false;
    } noTransition_;
    // The controller Waiting last found this animator waiting on (null: ask again). Every change
    // to what Waiting reads, but the controller itself, comes with Advance or a change of
    // noTransition_, and both set this back.
    mutable const AnimatorController* asleepOn_ = nullptr;
};

