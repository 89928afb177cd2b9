#pragma once
// The class registry: every component and record class, its fields and callable operations.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "engine/core/BoundFn.h"
#include "engine/core/FieldContext.h"
#include "engine/core/Hooks.h"

class Component;
using json = nlohmann::json;

// How one kind of field value is read, written and remapped, given the value's place.
struct FieldOps {
    std::string (*read)(void* value, const json& v, const FieldContext& ctx);
    json (*write)(const void* value);
    void (*remap)(void* value, const RemapTable& table);
};

struct FieldInfo {
    std::string name;
    enum class Kind { Setting, State, ClassWide } kind = Kind::Setting;  // scenes set only settings
    const FieldOps* ops = nullptr;
    std::ptrdiff_t at = 0;             // where the value lies in the object
    const void* classWide = nullptr;   // a class-wide value's own place
    BoundFn<void(void*)> notice;       // the class's change notice, called on the object at noticeAt
    std::ptrdiff_t noticeAt = 0;
    bool notifies = false;  // read tells the object afterwards (its class's change notice)

    std::string read(void* obj, const json& value, const FieldContext& ctx) const;
    json write(const void* obj) const;
    void remap(void* obj, const RemapTable& table) const;
};

struct MethodInfo {
    std::string name;
    int arity = 0;
    // Checks an argument without calling: "" when it fits.
    std::string (*check)(const json& arg, const FieldContext& ctx) = nullptr;
    // The operation is a member function pointer kept as its two words, and a call that knows
    // its type: a binding is then two constants rather than a pointer made in memory.
    void (*call)(const std::uintptr_t* fn, void* obj, const json& arg) = nullptr;  // on the object at `at`
    std::uintptr_t fn[2] = {};
    std::ptrdiff_t at = 0;

    void invoke(void* obj, const json& arg) const { call(fn, static_cast<char*>(obj) + at, arg); }
};

struct ClassInfo {
    std::string name;
    std::type_index type = typeid(void);
    uint32_t hooks = 0;
    std::unique_ptr<Component> (*create)() = nullptr;                  // null for records
    std::unique_ptr<Component> (*clone)(const Component&) = nullptr;   // null if not copyable
    void* (*cast)(Component*) = nullptr;                               // null if not an instance
    std::vector<FieldInfo> fields;
    std::vector<MethodInfo> methods;
    // Called after a setting is set through this table (scene load, animation, code by name),
    // so a component that shows its fields needs no frame hook to notice. Null: none.
    BoundFn<void(void*)> changed;
    // Whether this class is a kind of each type a lookup by type has asked about (indexed by
    // ComponentCast::Slot<T>(); 0 not asked yet, 1 yes, -1 no): a class's answer never changes,
    // and a cast per component per lookup compares type names.
    mutable std::vector<signed char> kinds;

    const FieldInfo* FindField(std::string_view n) const;
    const MethodInfo* FindMethod(std::string_view n) const;
    bool IsInstance(const Component* c) const;
    // Every field (settings, state and class-wide values) as a JSON object.
    json Dump(const void* obj) const;
    // Sets settings from a JSON object; refuses unknown names and state fields. `ctx` names each
    // field while it is read (a load reads hundreds of components: no copy of it is made) and
    // comes back as it was given.
    std::string ReadFields(void* obj, const json& fields, FieldContext& ctx) const;
    void RemapRefs(void* obj, const RemapTable& table) const;
};

template <class T>
class ClassBinder;

// What ClassBinder adds to a class's table, out of line: the binding code of every class then
// is a call per field rather than the making of a FieldInfo in place.
void BindField(ClassInfo& info, const char* name, FieldInfo::Kind kind, const FieldOps* ops, std::ptrdiff_t at,
               const void* classWide = nullptr);
void BindMethod(ClassInfo& info, const char* name, int arity,
                std::string (*check)(const json& arg, const FieldContext& ctx),
                void (*call)(const std::uintptr_t* fn, void* obj, const json& arg), std::uintptr_t fn0,
                std::uintptr_t fn1, std::ptrdiff_t at);
// The check of an operation that takes no argument.
std::string CheckNoArgument(const json& arg, const FieldContext& ctx);
// Takes over a base class's bindings (its fields, notices and operations), `at` into the object.
void InheritBindings(ClassInfo& info, const ClassInfo& base, std::ptrdiff_t at);
// Hooks the class's change notice into every setting bound so far that has none.
void FinishBinding(ClassInfo& info);

// What a class's registration hands the registry: plain values and functions, one constant
// table per class, so that every registration is a single call rather than the registry's work
// repeated for each class.
struct ClassMaker {
    const std::type_info* type = nullptr;
    uint32_t hooks = 0;
    std::unique_ptr<Component> (*create)() = nullptr;
    std::unique_ptr<Component> (*clone)(const Component&) = nullptr;
    void* (*cast)(Component*) = nullptr;
    void (*bind)(ClassInfo&) = nullptr;  // fills the fields and operations; null: none
};

// Engine::Instantiate copies a template object's components by their class. Only the classes
// that templates hold keep a copy function (each is the class's whole copy constructor, in the
// browser's download too); a class says it is one of them with
//   static constexpr bool kCopiedByTemplates = true;
// A component of any other class is left out of a copy with an error naming it.
template <class T>
concept CopiedByTemplates = std::is_copy_constructible_v<T> && requires {
    requires T::kCopiedByTemplates;
};

// The functions a ClassMaker names, one set per class.
template <class T>
struct ClassMakerFor {
    static std::unique_ptr<Component> Create() { return std::unique_ptr<Component>(std::make_unique<T>()); }
    static std::unique_ptr<Component> Clone(const Component& c) {
        return std::unique_ptr<Component>(std::make_unique<T>(static_cast<const T&>(c)));
    }
    static void* Cast(Component* c) { return dynamic_cast<T*>(c); }
    template <bool Finish>
    static void Bind(ClassInfo& info);

    static constexpr auto CloneOrNull() {
        if constexpr (CopiedByTemplates<T>) return &Clone;
        else return static_cast<decltype(&Clone)>(nullptr);
    }
    template <bool Finish>
    static constexpr auto BindOrNull() {
        if constexpr (requires(ClassBinder<T> & b) { T::Bind(b); }) return &Bind<Finish>;
        else return static_cast<void (*)(ClassInfo&)>(nullptr);
    }
};

class ClassRegistry {
public:
    static ClassRegistry& Instance();

    // Registers a component class under its name; binds it through T::Bind if it has one.
    template <class T>
    ClassInfo& Register(std::string_view name);
    // Registers a plain record class (content): fields only.
    template <class T>
    ClassInfo& RegisterRecord(std::string_view name);
    // What both do: a class already known by its type is left as it is. The name comes as its
    // two words and the type inside the maker, so that a registration passes only constants.
    ClassInfo& Enter(const char* name, std::size_t length, const ClassMaker& maker);

    const ClassInfo* Find(std::string_view name) const;
    template <class T>
    const ClassInfo* FindByType() const {
        return FindType(std::type_index(typeid(T)));
    }
    const ClassInfo* FindType(std::type_index type) const;
    std::vector<const ClassInfo*> All() const;

private:
    ClassInfo& Add(std::string name, std::type_index type);
    std::vector<std::unique_ptr<ClassInfo>> classes_;
    std::unordered_map<std::string, ClassInfo*> byName_;
    std::unordered_map<std::type_index, ClassInfo*> byType_;
};

#include "engine/core/ClassBinder.h"

template <class T>
template <bool Finish>
void ClassMakerFor<T>::Bind(ClassInfo& info) {
    ClassBinder<T> binder(info);
    T::Bind(binder);
    if constexpr (Finish) binder.Finish();
}

template <class T>
ClassInfo& ClassRegistry::Register(std::string_view name) {
    using M = ClassMakerFor<T>;
    static constexpr ClassMaker kMaker{&typeid(T), HookMaskOf<T>(), &M::Create, M::CloneOrNull(), &M::Cast,
                                       M::template BindOrNull<true>()};
    return Enter(name.data(), name.size(), kMaker);
}

template <class T>
ClassInfo& ClassRegistry::RegisterRecord(std::string_view name) {
    using M = ClassMakerFor<T>;
    static constexpr ClassMaker kMaker{&typeid(T), 0, nullptr, nullptr, nullptr, M::template BindOrNull<false>()};
    return Enter(name.data(), name.size(), kMaker);
}
