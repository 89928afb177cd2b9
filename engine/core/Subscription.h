#pragma once
// One listener of a view on a signal of an object that may outlive it or die before it (a store
// on a persistent object, a screen of one scene). Listening again replaces the listener; Stop or
// the end of the subscription disconnects it, and does nothing once the object has gone. A copy
// starts unconnected: a listener belongs to the view that connected it.
#include <functional>
#include <memory>
#include <utility>

#include "engine/core/Ref.h"
#include "engine/core/Signal.h"

class Subscription {
public:
    Subscription() = default;
    Subscription(const Subscription&) {}
    Subscription& operator=(const Subscription&) { return *this; }
    ~Subscription() { Stop(); }

    template <class... Args>
    void Listen(const EngineObject& owner, Signal<Args...>& signal, typename Signal<Args...>::Listener fn) {
        Stop();
        const int id = signal.Connect(std::move(fn));
        owner_ = owner.WatchLifetime();
        disconnect_ = [&signal, id] { signal.Disconnect(id); };
    }
    void Stop() {
        if (disconnect_ && !owner_.expired()) disconnect_();
        disconnect_ = nullptr;
        owner_.reset();
    }

private:
    std::weak_ptr<char> owner_;
    std::function<void()> disconnect_;
};
