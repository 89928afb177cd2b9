#pragma once
// A list of listeners that a class raises. Connect returns an id for Disconnect; a listener
// may disconnect itself (or others) while the signal is being raised. A copy starts empty:
// listeners added in code belong to the object they were added to, not to its copies.
#include <functional>
#include <utility>
#include <vector>

template <class... Args>
class Signal {
public:
    using Listener = std::function<void(Args...)>;

    Signal() = default;
    Signal(const Signal&) {}
    Signal& operator=(const Signal&) { return *this; }

    int Connect(Listener fn) {
        listeners_.push_back({++lastId_, std::move(fn)});
        return lastId_;
    }
    void Disconnect(int id) {
        for (auto& l : listeners_)
            if (l.id == id) l.fn = nullptr;
    }
    void DisconnectAll() {
        for (auto& l : listeners_) l.fn = nullptr;
    }
    void Emit(Args... args) {
        ++depth_;
        // Listeners added while raising wait for the next time.
        const size_t n = listeners_.size();
        for (size_t i = 0; i < n; ++i)
            if (listeners_[i].fn) {
                auto fn = listeners_[i].fn;  // survives a Disconnect from inside
                fn(args...);
            }
        if (--depth_ == 0) std::erase_if(listeners_, [](const Entry& e) { return !e.fn; });
    }
    size_t size() const {
        size_t n = 0;
        for (const auto& l : listeners_) n += l.fn ? 1 : 0;
        return n;
    }

private:
    struct Entry {
        int id;
        Listener fn;
    };
    std::vector<Entry> listeners_;
    int lastId_ = 0;
    int depth_ = 0;
};
