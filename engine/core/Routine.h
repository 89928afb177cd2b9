#pragma once
// Timed routines: coroutines that wait a frame, scaled seconds, real seconds or a condition.
//
//   Routine Blink() { while (true) { Toggle(); co_await Seconds{0.5f}; } }
//   StartRoutine(Blink());
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Coroutine.h"

struct RoutineWait {
    enum class Kind { Frame, Seconds, RealSeconds, Until };
    Kind kind = Kind::Frame;
    long long sinceFrame = 0;  // never resumes in the frame it began waiting
    double until = 0;          // Seconds: scaled time; RealSeconds: unscaled time
    std::function<bool()> condition;
};

class Routine {
public:
    struct promise_type {
        RoutineWait wait;
        Routine get_return_object() { return Routine(coro::coroutine_handle<promise_type>::from_promise(*this)); }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        coro::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = coro::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = nullptr; }
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    bool done() const { return !h_ || h_.done(); }
    // Whether its wait is over in the frame `frame` at the given clocks.
    bool Ready(long long frame, double scaledTime, double unscaledTime) const;
    // Whether Ready asks game code (a condition of its own) whether the wait is over.
    bool AsksCondition() const;
    void Resume();

private:
    Handle h_ = nullptr;
};

// co_await NextFrame{}: resume in the next frame.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

// co_await Seconds{s}: resume once s seconds of scaled game time have passed (never while paused).
struct Seconds {
    float seconds = 0;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

// co_await RealSeconds{s}: the same in unscaled time; runs while the game is paused.
struct RealSeconds {
    float seconds = 0;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

// co_await Until{pred}: resume in the first later frame where pred() holds.
struct Until {
    std::function<bool()> predicate;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

using RoutineHandle = uint64_t;  // 0 is "no routine"

class Component;

// Owns every running routine; resumes them at their step of the frame.
class RoutineScheduler {
public:
    RoutineHandle Start(Component* owner, Routine routine);
    void Stop(RoutineHandle handle);
    void StopAll(const Component* owner);
    bool IsRunning(RoutineHandle handle) const;
    size_t count() const;

    // Resumes the routines whose wait is over, then frees finished and stopped ones.
    void Step();
    // Frees finished and stopped ones (never while one of them runs).
    void Sweep();
    void Clear();

private:
    struct Entry {
        RoutineHandle id;
        const Component* owner;
        std::weak_ptr<char> ownerAlive;
        Routine routine;
        bool stopped = false;
    };
    std::vector<std::unique_ptr<Entry>> entries_;
    RoutineHandle next_ = 1;
    int running_ = 0;  // nesting depth of resumes, so Sweep never frees a live frame
};
