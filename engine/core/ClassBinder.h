#pragma once
// The one place a class meets data: fields that scenes set, state the dump shows, class-wide
// values, and operations that controls and animation events may call.
//
//   static void Bind(ClassBinder<ShopUI> b) {
//       b.Field("nMoneyText", &ShopUI::nMoneyText);
//       b.Method("incrementMaterials", &ShopUI::incrementMaterials);
//   }
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>

#include "engine/core/ClassRegistry.h"
#include "engine/core/FieldCodec.h"

struct ClassInfo;
struct FieldInfo;
struct MethodInfo;

// Each kind of value is read, written and remapped by one table, wherever it lies.
template <class V>
struct FieldOpsFor {
    static std::string Read(void* p, const json& v, const FieldContext& ctx) {
        return FieldCodec<V>::Read(v, *static_cast<V*>(p), ctx);
    }
    static json Write(const void* p) { return FieldCodec<V>::Write(*static_cast<const V*>(p)); }
    static void Remap(void* p, const RemapTable& t) { FieldCodec<V>::Remap(*static_cast<V*>(p), t); }
    static constexpr FieldOps kOps{&Read, &Write, &Remap};
};
// A class-wide value is only written (into dumps).
template <class V>
struct ClassWideOpsFor {
    static json Write(const void* p) { return FieldCodec<std::remove_const_t<V>>::Write(*static_cast<const V*>(p)); }
    static constexpr FieldOps kOps{nullptr, &Write, nullptr};
};

// The checks and calls of bound operations, one for each argument type and signature.
template <class Arg>
std::string CheckArgument(const json& arg, const FieldContext& ctx) {
    Arg a{};
    return FieldCodec<Arg>::Read(arg, a, ctx);
}
template <class B>
void CallMember(const std::uintptr_t* fn, void* obj, const json&) {
    void (B::*f)();
    std::memcpy(&f, fn, sizeof f);
    (static_cast<B*>(obj)->*f)();
}
template <class B, class A>
void CallMemberWith(const std::uintptr_t* fn, void* obj, const json& arg) {
    using Arg = std::remove_cvref_t<A>;
    Arg a{};
    FieldContext ctx;
    if (!FieldCodec<Arg>::Read(arg, a, ctx).empty()) return;  // checked at load time
    void (B::*f)(A);
    std::memcpy(&f, fn, sizeof f);
    (static_cast<B*>(obj)->*f)(a);
}

// What each binding calls, one for each value type or class: free functions of the class's
// table, so that a class's binder is only its table's address, kept in a register, and a class's
// binding code is a call of constants per field.
template <class V>
void BindSettingOf(ClassInfo& info, const char* name, std::ptrdiff_t at) {
    BindField(info, name, FieldInfo::Kind::Setting, &FieldOpsFor<V>::kOps, at);
}
template <class V>
void BindStateOf(ClassInfo& info, const char* name, std::ptrdiff_t at) {
    BindField(info, name, FieldInfo::Kind::State, &FieldOpsFor<V>::kOps, at);
}

// Passed by value: it is the class's table and nothing else.
template <class T>
class ClassBinder {
public:
    explicit ClassBinder(ClassInfo& info) : info_(info) {}

    template <class V, class B>
    [[gnu::always_inline]] void Field(const char* name, V B::*member) {
        BindSettingOf<V>(info_, name, Offset<V, B>(member));
    }

    // Shown in state dumps, never set by a scene.
    template <class V, class B>
    [[gnu::always_inline]] void State(const char* name, V B::*member) {
        BindStateOf<V>(info_, name, Offset<V, B>(member));
    }

    // A class-wide (static) value shown in state dumps.
    template <class V>
    [[gnu::always_inline]] void ClassWide(const char* name, V* value) {
        BindField(info_, name, FieldInfo::Kind::ClassWide, &ClassWideOpsFor<V>::kOps, 0, value);
    }

    // Inlined, so that each binding passes its member function as two constants rather than a
    // pointer made in memory.
    template <class B>
    [[gnu::always_inline]] void Method(const char* name, void (B::*fn)()) {
        std::uintptr_t words[2];
        Words(fn, words);
        BindMethodOf<B>(info_, name, 0, &CheckNoArgument, &CallMember<B>, words[0], words[1]);
    }

    template <class B, class A>
    [[gnu::always_inline]] void Method(const char* name, void (B::*fn)(A)) {
        std::uintptr_t words[2];
        Words(fn, words);
        BindMethodOf<B>(info_, name, 1, &CheckArgument<std::remove_cvref_t<A>>, &CallMemberWith<B, A>, words[0],
                        words[1]);
    }

    // After any setting of this class is set through the table, calls `fn` on the object.
    template <class B>
    void OnChange(void (B::*fn)()) {
        info_.changed = [fn](void* obj) { (static_cast<B*>(static_cast<T*>(obj))->*fn)(); };
    }

    // Hooks the change notice into every setting bound so far that has none (a base class's
    // own notice stays with its fields). Called once the class is bound.
    [[gnu::always_inline]] void Finish() { FinishBinding(info_); }

    // Takes over the bindings of a base class.
    template <class Base>
    void Inherit() {
        static_assert(std::is_base_of_v<Base, T>);
        ClassInfo tmp;
        ClassBinder<Base> sub(tmp);
        Base::Bind(sub);
        sub.Finish();
        InheritBindings(info_, tmp, BaseOffset<Base>());
    }

private:
    template <class V, class B>
    [[gnu::always_inline]] static std::ptrdiff_t Offset(V B::*member) {
        static_assert(std::is_base_of_v<B, T> || std::is_same_v<B, T>);
        // The member as one of T's (the compiler adds where B lies in T); a pointer to a data
        // member is its offset in the object.
        V T::*const inT = member;
        static_assert(sizeof inT == sizeof(std::ptrdiff_t));
        std::ptrdiff_t at = 0;
        std::memcpy(&at, &inT, sizeof inT);
        return at;
    }

    // A member function pointer's two words (the ABI's function and adjustment).
    template <class F>
    [[gnu::always_inline]] static void Words(F fn, std::uintptr_t* words) {
        static_assert(sizeof fn == 2 * sizeof(std::uintptr_t));
        std::memcpy(words, &fn, sizeof fn);
    }

    // Every operation of a class B is called through one function per signature; the object's
    // B part is found by the binding's offset.
    template <class B>
    static void BindMethodOf(ClassInfo& info, const char* name, int arity,
                             std::string (*check)(const json&, const FieldContext&),
                             void (*call)(const std::uintptr_t*, void*, const json&), std::uintptr_t fn0,
                             std::uintptr_t fn1) {
        static_assert(std::is_base_of_v<B, T> || std::is_same_v<B, T>);
        std::ptrdiff_t at = 0;
        if constexpr (!std::is_same_v<B, T>) at = BaseOffset<B>();
        BindMethod(info, name, arity, check, call, fn0, fn1, at);
    }

    // Where a base class lies in every T (bases are never virtual here).
    template <class Base>
    static std::ptrdiff_t BaseOffset() {
        constexpr std::uintptr_t somewhere = 64 * alignof(T);
        T* t = reinterpret_cast<T*>(somewhere);
        return reinterpret_cast<std::uintptr_t>(static_cast<Base*>(t)) - somewhere;
    }

    ClassInfo& info_;
};
