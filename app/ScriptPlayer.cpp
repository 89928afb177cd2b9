/*
 * Plays a parsed script as input events, to be asked once a frame with that frame's time. Lines
 * that are due go through Fire, which splits each into input events with a delay counted in
 * frames, not seconds; those with no delay left go out in the same call and the rest wait in
 * queued_. Only the front of pending_ is looked at, so its lines must be in rising time order.
 * Objects and texts are located when their line fires, so they must be on screen at that moment.
 */
#include "app/ScriptPlayer.h"

#include "engine/core/Engine.h"
#include "engine/core/ScreenLocate.h"
#include "engine/core/Log.h"

void ScriptPlayer::EventsForFrame(double frameTime, Engine& engine, std::vector<InputEvent>& out) {
    // Most frames of a script have nothing queued and no line due.
    if (queued_.empty() && (pending_.empty() || pending_.front().time > frameTime + 1e-9)) return;
    // What earlier lines left for later frames comes first, in the order it was queued.
    std::vector<Queued> later;
    // Counts down the waiting events. A key release queued with 1 drops to 0 here and goes out in
    // the last loop of this call, one frame after its press and ahead of lines fired now.
    for (auto& q : queued_) {
        if (q.framesLeft <= 0) out.push_back(q.event);
        else later.push_back({q.framesLeft - 1, q.event});
    }
    queued_ = std::move(later);
    // The margin makes a line due even if rounding leaves the frame time a hair short of it, and
    // must match the one in the early return. Several due lines fire in one call.
    while (!pending_.empty() && pending_.front().time <= frameTime + 1e-9) {
        // Copied, since pop_front destroys the front element.
        ScriptEvent e = pending_.front();
        pending_.pop_front();
        Fire(e, engine);
    }
    std::vector<Queued> rest;
    // Counts are not lowered here: an event just queued with 1 has to stay at 1 to wait for the
    // next frame.
    for (auto& q : queued_) {
        if (q.framesLeft <= 0) out.push_back(q.event);
        else rest.push_back(q);
    }
    queued_ = std::move(rest);
}

void ScriptPlayer::Fire(const ScriptEvent& e, Engine& engine) {
    using T = InputEvent::Type;
    auto ev = [](T type) {
        InputEvent x;
        x.type = type;
        return x;
    };
    // Script coordinates are converted to screen ones here. Points from the Locate calls below are
    // used as they come.
    const Vec2 p = Screen::ReferenceToScreen(e.position);
    // The touch goes down on this frame and up on the next, so the game sees it held in between. A
    // script touch with id 0 shares this id.
    auto tapAt = [&](Vec2 at) {
        InputEvent d = ev(T::TouchDown);
        d.id = 0;
        d.position = at;
        Queue(0, d);
        InputEvent u = ev(T::TouchUp);
        u.id = 0;
        u.position = at;
        Queue(1, u);
    };
    switch (e.type) {
        case ScriptEvent::Type::KeyDown:
        case ScriptEvent::Type::KeyUp: {
            InputEvent k = ev(e.type == ScriptEvent::Type::KeyDown ? T::KeyDown : T::KeyUp);
            k.key = e.key;
            Queue(0, k);
            break;
        }
        // Down now and up one frame later, while key-down and key-up lines send a single event
        // each.
        case ScriptEvent::Type::Press: {
            InputEvent d = ev(T::KeyDown);
            d.key = e.key;
            Queue(0, d);
            InputEvent u = ev(T::KeyUp);
            u.key = e.key;
            Queue(1, u);
            break;
        }
        case ScriptEvent::Type::MouseDown:
        case ScriptEvent::Type::MouseUp: {
            InputEvent m = ev(e.type == ScriptEvent::Type::MouseDown ? T::MouseDown : T::MouseUp);
            m.position = p;
            Queue(0, m);
            break;
        }
        // Nothing pairs these up: a touch stays down until the script has its own touch-up line
        // with the same id.
        case ScriptEvent::Type::TouchDown:
        case ScriptEvent::Type::TouchMove:
        case ScriptEvent::Type::TouchUp: {
            InputEvent t = ev(e.type == ScriptEvent::Type::TouchDown   ? T::TouchDown
                              : e.type == ScriptEvent::Type::TouchMove ? T::TouchMove
                                                                       : T::TouchUp);
            t.id = e.id;
            t.position = p;
            Queue(0, t);
            break;
        }
        case ScriptEvent::Type::Tap: tapAt(p); break;
        case ScriptEvent::Type::Type: {
            InputEvent t = ev(T::Text);
            t.text = e.name;
            Queue(0, t);
            break;
        }
        case ScriptEvent::Type::TapObject: {
            auto at = LocateObject(engine, e.name);
            if (!at) {
                // A missing object costs only this line: the warning gives its script line and the
                // play goes on.
                Log::Warning("input line " + std::to_string(e.line) + ": tap-object found no object '" + e.name +
                             "' on screen");
                break;
            }
            tapAt(*at);
            break;
        }
        case ScriptEvent::Type::TapText: {
            auto at = LocateText(engine, e.name);
            if (!at) {
                Log::Warning("input line " + std::to_string(e.line) + ": tap-text found nothing on screen showing '" +
                             e.name + "'");
                break;
            }
            tapAt(*at);
            break;
        }
        case ScriptEvent::Type::Drag: {
            auto from = LocateObject(engine, e.name);
            auto to = LocateObject(engine, e.to);
            if (!from || !to) {
                Log::Warning("input line " + std::to_string(e.line) + ": drag found no object '" +
                             (from ? e.to : e.name) + "' on screen");
                break;
            }
            // The drag takes 12 frames: down at 0, moves at 1 to 10, up at 11. From x 100 to 300,
            // move 3 is at 160, and move 10 is on the target before the release. Both ends are
            // located once, so a target that moves is not followed, and later lines may fire
            // meanwhile.
            constexpr int kSteps = 10;
            InputEvent d = ev(T::TouchDown);
            d.position = *from;
            Queue(0, d);
            for (int i = 1; i <= kSteps; ++i) {
                InputEvent m = ev(T::TouchMove);
                m.position = *from + (*to - *from) * (static_cast<float>(i) / kSteps);
                Queue(i, m);
            }
            InputEvent u = ev(T::TouchUp);
            u.position = *to;
            Queue(kSteps + 1, u);
            break;
        }
    }
}
