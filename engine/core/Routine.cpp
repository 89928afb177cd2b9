#include "engine/core/Routine.h"

#include <algorithm>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

void Routine::promise_type::unhandled_exception() {
#if defined(__cpp_exceptions)
    try {
        throw;
    } catch (const std::exception& e) {
        Log::Error(std::string("routine ended by an exception: ") + e.what());
    } catch (...) {
        Log::Error("routine ended by an exception");
    }
#else
    // A build without exceptions (the browser's) never gets here: nothing in it can throw.
    Log::Error("routine ended by an exception");
#endif
}

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        if (h_) h_.destroy();
        h_ = o.h_;
        o.h_ = nullptr;
    }
    return *this;
}

Routine::~Routine() {
    if (h_) h_.destroy();
}

bool Routine::Ready(long long frame, double scaledTime, double unscaledTime) const {
    if (done()) return false;
    const RoutineWait& w = h_.promise().wait;
    if (frame <= w.sinceFrame) return false;
    constexpr double kEps = 1e-7;
    switch (w.kind) {
        case RoutineWait::Kind::Frame: return true;
        case RoutineWait::Kind::Seconds: return scaledTime + kEps >= w.until;
        case RoutineWait::Kind::RealSeconds: return unscaledTime + kEps >= w.until;
        case RoutineWait::Kind::Until: return !w.condition || w.condition();
    }
    return true;
}

bool Routine::AsksCondition() const {
    return !done() && h_.promise().wait.kind == RoutineWait::Kind::Until && h_.promise().wait.condition;
}

void Routine::Resume() {
    if (!done()) h_.resume();
}

void NextFrame::await_suspend(Routine::Handle h) const {
    h.promise().wait = RoutineWait{RoutineWait::Kind::Frame, Time::frameCount(), 0, {}};
}
void Seconds::await_suspend(Routine::Handle h) const {
    h.promise().wait = RoutineWait{RoutineWait::Kind::Seconds, Time::frameCount(), Time::time() + seconds, {}};
}
void RealSeconds::await_suspend(Routine::Handle h) const {
    h.promise().wait =
        RoutineWait{RoutineWait::Kind::RealSeconds, Time::frameCount(), Time::unscaledTime() + seconds, {}};
}
void Until::await_suspend(Routine::Handle h) const {
    h.promise().wait = RoutineWait{RoutineWait::Kind::Until, Time::frameCount(), 0, predicate};
}

RoutineHandle RoutineScheduler::Start(Component* owner, Routine routine) {
    if (routine.done()) return 0;
    auto e = std::make_unique<Entry>(
        Entry{next_++, owner, owner ? owner->WatchLifetime() : std::weak_ptr<char>{}, std::move(routine)});
    Entry* raw = e.get();
    entries_.push_back(std::move(e));
    // Runs at once up to its first wait, as a call would.
    ++running_;
    raw->routine.Resume();
    --running_;
    return raw->id;
}

void RoutineScheduler::Stop(RoutineHandle handle) {
    for (auto& e : entries_)
        if (e->id == handle) e->stopped = true;
}

void RoutineScheduler::StopAll(const Component* owner) {
    for (auto& e : entries_)
        if (e->owner == owner) e->stopped = true;
}

bool RoutineScheduler::IsRunning(RoutineHandle handle) const {
    return std::any_of(entries_.begin(), entries_.end(),
                       [&](const auto& e) { return e->id == handle && !e->stopped && !e->routine.done(); });
}

size_t RoutineScheduler::count() const {
    return static_cast<size_t>(std::count_if(entries_.begin(), entries_.end(),
                                             [](const auto& e) { return !e->stopped && !e->routine.done(); }));
}

void RoutineScheduler::Step() {
    const long long frame = Time::frameCount();
    const double t = Time::time(), ut = Time::unscaledTime();
    // Routines started during this pass sit beyond `n` and wait for the next frame anyway.
    const size_t n = entries_.size();
    // Most frames resume nothing and find every routine alive: then there is nothing to sweep.
    // Only game code (a resumed routine, a routine's own condition) can end or stop one meanwhile.
    bool maybeEnded = false;
    ++running_;
    for (size_t i = 0; i < n; ++i) {
        Entry* e = entries_[i].get();
        if (e->stopped || (e->owner && e->ownerAlive.expired()) || e->routine.done()) {
            maybeEnded = true;
            continue;
        }
        if (e->routine.AsksCondition()) maybeEnded = true;
        if (e->routine.Ready(frame, t, ut)) {
            maybeEnded = true;
            e->routine.Resume();
        }
    }
    --running_;
    if (maybeEnded || entries_.size() != n) Sweep();
}

void RoutineScheduler::Sweep() {
    if (running_ > 0) return;
    const auto live = [](const auto& e) {
        return !(e->stopped || e->routine.done() || (e->owner && e->ownerAlive.expired()));
    };
    // Most frames end no routine: nothing to move.
    if (std::all_of(entries_.begin(), entries_.end(), live)) return;
    // The live ones close up in their order and the ended ones go to `dead` in theirs (what a
    // stable partition gives, without its buffer and its kilobyte of code in the browser build).
    std::vector<std::unique_ptr<Entry>> dead;
    size_t kept = 0;
    for (auto& e : entries_) {
        if (!live(e))
            dead.push_back(std::move(e));
        else if (&e != &entries_[kept])
            entries_[kept++] = std::move(e);
        else
            ++kept;
    }
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(kept), entries_.end());
    // `dead` frees the frames here, after the list is consistent again: a frame's destructor
    // may hold things whose release starts or stops other routines.
}

void RoutineScheduler::Clear() {
    for (auto& e : entries_) e->stopped = true;
    Sweep();
}
