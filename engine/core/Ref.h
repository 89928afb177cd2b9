#pragma once
// Handles that read empty once their target is destroyed.
#include <memory>
#include <type_traits>

// Anything a Ref can point at: scene objects and components.
class EngineObject {
public:
    EngineObject() = default;
    EngineObject(const EngineObject&) : alive_(std::make_shared<char>(0)) {}  // a copy is a new object
    EngineObject& operator=(const EngineObject&) { return *this; }
    virtual ~EngineObject() = default;

    std::weak_ptr<char> WatchLifetime() const { return alive_; }
    bool alive() const { return alive_ != nullptr; }

protected:
    // Called by the engine when the object is finally destroyed: every Ref to it turns empty.
    void EndLifetime() { alive_.reset(); }

private:
    std::shared_ptr<char> alive_ = std::make_shared<char>(0);
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : ptr_(target) {
        if (target) alive_ = target->WatchLifetime();
    }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : Ref(other.get()) {}

    // The target's lifetime marker is its own and only ever reset (EndLifetime), never replaced:
    // while this watch has not expired the target is alive.
    T* get() const { return (ptr_ && !alive_.expired()) ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }
    void reset() { *this = Ref{}; }
    // The pointer last set, even if gone: for remapping template copies only.
    T* raw() const { return ptr_; }

private:
    T* ptr_ = nullptr;
    std::weak_ptr<char> alive_;
};
