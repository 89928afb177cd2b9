#pragma once
// The class registry: every component and record class, its fields and callable operations.
#include <cstddef>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <typeindex>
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
    BoundFn<void(void*, const json&)> call;  // on the object at `at`
    std::ptrdiff_t at = 0;

    void invoke(void* obj, const json& arg) const { call(static_cast<char*>(obj) + at, arg); }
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
    // Sets settings from a JSON object; refuses unknown names and state fields.
    std::string ReadFields(void* obj, const json& fields, FieldContext ctx) const;
    void RemapRefs(void* obj, const RemapTable& table) const;
};

template <class T>
class ClassBinder;

// What ClassBinder adds to a class's table, out of line: the binding code of every class then
// is a call per field rather than the making of a FieldInfo in place.
void BindField(ClassInfo& info, const char* name, FieldInfo::Kind kind, const FieldOps* ops, std::ptrdiff_t at,
               const void* classWide = nullptr);
void BindMethod(ClassInfo& info, const char* name, int arity,
                std::string (*check)(const json& arg, const FieldContext& ctx), BoundFn<void(void*, const json&)> call);

class ClassRegistry {
public:
    static ClassRegistry& Instance();

    // Registers a component class under its name; binds it through T::Bind if it has one.
    template <class T>
    ClassInfo& Register(std::string name);
    // Registers a plain record class (content): fields only.
    template <class T>
    ClassInfo& RegisterRecord(std::string name);

    const ClassInfo* Find(std::string_view name) const;
    template <class T>
    const ClassInfo* FindByType() const {
        auto it = byType_.find(std::type_index(typeid(T)));
        return it == byType_.end() ? nullptr : it->second;
    }
    std::vector<const ClassInfo*> All() const;

private:
    ClassInfo& Add(std::string name, std::type_index type);
    std::vector<std::unique_ptr<ClassInfo>> classes_;
    std::unordered_map<std::string, ClassInfo*> byName_;
    std::unordered_map<std::type_index, ClassInfo*> byType_;
};

#include "engine/core/ClassBinder.h"

template <class T>
ClassInfo& ClassRegistry::Register(std::string name) {
    if (auto it = byType_.find(std::type_index(typeid(T))); it != byType_.end()) return *it->second;
    ClassInfo& info = Add(std::move(name), std::type_index(typeid(T)));
    info.hooks = HookMaskOf<T>();
    info.create = [] { return std::unique_ptr<Component>(std::make_unique<T>()); };
    if constexpr (std::is_copy_constructible_v<T>)
        info.clone = [](const Component& c) {
            return std::unique_ptr<Component>(std::make_unique<T>(static_cast<const T&>(c)));
        };
    info.cast = [](Component* c) -> void* { return dynamic_cast<T*>(c); };
    if constexpr (requires(ClassBinder<T> & b) { T::Bind(b); }) {
        ClassBinder<T> binder(info);
        T::Bind(binder);
        binder.Finish();
    }
    return info;
}

template <class T>
ClassInfo& ClassRegistry::RegisterRecord(std::string name) {
    if (auto it = byType_.find(std::type_index(typeid(T))); it != byType_.end()) return *it->second;
    ClassInfo& info = Add(std::move(name), std::type_index(typeid(T)));
    if constexpr (requires(ClassBinder<T> & b) { T::Bind(b); }) {
        ClassBinder<T> binder(info);
        T::Bind(binder);
    }
    return info;
}
