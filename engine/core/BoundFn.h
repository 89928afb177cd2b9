#pragma once
// A call to a plain function with a few bytes of its own (a member pointer, a member function):
// what the class tables hold for each field and operation. Unlike std::function it keeps no
// type information of its own and copies as bytes, so the thousands of bindings the game makes
// cost one small function each.
#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>

template <class Signature>
class BoundFn;

template <class R, class... Args>
class BoundFn<R(Args...)> {
public:
    // Room for a member function pointer (two words) and one more word.
    static constexpr std::size_t kRoom = 3 * sizeof(void*);

    BoundFn() = default;
    template <class F>
        requires(!std::is_same_v<std::remove_cvref_t<F>, BoundFn> && std::is_invocable_r_v<R, const F&, Args...>)
    BoundFn(F f) {  // NOLINT: made from lambdas like a std::function
        static_assert(std::is_trivially_copyable_v<F> && std::is_trivially_destructible_v<F>,
                      "a binding holds only plain values (member pointers, pointers)");
        static_assert(sizeof(F) <= kRoom && alignof(F) <= alignof(std::max_align_t));
        ::new (static_cast<void*>(room_)) F(f);
        call_ = [](const unsigned char* room, Args... args) -> R {
            return (*std::launder(reinterpret_cast<const F*>(room)))(std::forward<Args>(args)...);
        };
    }

    R operator()(Args... args) const { return call_(room_, std::forward<Args>(args)...); }
    explicit operator bool() const { return call_ != nullptr; }

private:
    R (*call_)(const unsigned char*, Args...) = nullptr;
    alignas(std::max_align_t) unsigned char room_[kRoom] = {};
};
