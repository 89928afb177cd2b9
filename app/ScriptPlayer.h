#pragma once
// Turns scripted input into the platform events of each frame, the way a person's fingers would.
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "app/InputScript.h"
#include "engine/core/ScreenLocate.h"

class Engine;
class SceneObject;

class ScriptPlayer {
public:
    void Add(const ScriptEvent& e) { pending_.push_back(e); }
    void AddAll(const std::vector<ScriptEvent>& events) {
        pending_.insert(pending_.end(), events.begin(), events.end());
    }
    // Appends the events of the frame that ends at `frameTime` (virtual seconds since the start).
    void EventsForFrame(double frameTime, Engine& engine, std::vector<InputEvent>& out);
    bool idle() const { return pending_.empty() && queued_.empty(); }

private:
    struct Queued {
        int framesLeft;
        InputEvent event;
    };
    void Fire(const ScriptEvent& e, Engine& engine);
    void Queue(int frames, InputEvent e) { queued_.push_back({frames, std::move(e)}); }
    std::deque<ScriptEvent> pending_;
    std::vector<Queued> queued_;
};
