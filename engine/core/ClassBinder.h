#pragma once
// The one place a class meets data: fields that scenes set, state the dump shows, class-wide
// values, and operations that controls and animation events may call.
//
//   static void Bind(ClassBinder<ShopUI>& b) {
//       b.Field("nMoneyText", &ShopUI::nMoneyText);
//       b.Method("incrementMaterials", &ShopUI::incrementMaterials);
//   }
#include <string>
#include <type_traits>

#include "engine/core/ClassRegistry.h"
#include "engine/core/FieldCodec.h"

struct ClassInfo;
struct FieldInfo;
struct MethodInfo;

template <class T>
class ClassBinder {
public:
    explicit ClassBinder(ClassInfo& info) : info_(info) {}

    template <class V, class B>
    void Field(const char* name, V B::*member) {
        AddField<V, B>(name, member, FieldInfo::Kind::Setting);
    }

    // Shown in state dumps, never set by a scene.
    template <class V, class B>
    void State(const char* name, V B::*member) {
        AddField<V, B>(name, member, FieldInfo::Kind::State);
    }

    // A class-wide (static) value shown in state dumps.
    template <class V>
    void ClassWide(const char* name, V* value) {
        FieldInfo f;
        f.name = name;
        f.kind = FieldInfo::Kind::ClassWide;
        f.read = [](void*, const json&, const FieldContext&) {
            return std::string("a class-wide value is not set by scenes");
        };
        f.write = [value](const void*) { return FieldCodec<V>::Write(*value); };
        f.remap = [](void*, const RemapTable&) {};
        info_.fields.push_back(std::move(f));
    }

    template <class B>
    void Method(const char* name, void (B::*fn)()) {
        MethodInfo m;
        m.name = name;
        m.arity = 0;
        m.check = [](const json& arg, const FieldContext&) {
            return arg.is_null() ? std::string() : std::string("this operation takes no argument");
        };
        m.invoke = [fn](void* obj, const json&) { (static_cast<B*>(static_cast<T*>(obj))->*fn)(); };
        info_.methods.push_back(std::move(m));
    }

    template <class B, class A>
    void Method(const char* name, void (B::*fn)(A)) {
        using Arg = std::remove_cvref_t<A>;
        MethodInfo m;
        m.name = name;
        m.arity = 1;
        m.check = [](const json& arg, const FieldContext& ctx) {
            Arg a{};
            return FieldCodec<Arg>::Read(arg, a, ctx);
        };
        m.invoke = [fn](void* obj, const json& arg) {
            Arg a{};
            FieldContext ctx;
            if (!FieldCodec<Arg>::Read(arg, a, ctx).empty()) return;  // checked at load time
            (static_cast<B*>(static_cast<T*>(obj))->*fn)(a);
        };
        info_.methods.push_back(std::move(m));
    }

    // After any setting of this class is set through the table, calls `fn` on the object.
    template <class B>
    void OnChange(void (B::*fn)()) {
        info_.changed = [fn](void* obj) { (static_cast<B*>(static_cast<T*>(obj))->*fn)(); };
    }

    // Hooks the change notice into every setting bound so far that has none (a base class's
    // own notice stays with its fields). Called once the class is bound.
    void Finish() {
        if (!info_.changed) return;
        for (auto& f : info_.fields) {
            if (f.kind != FieldInfo::Kind::Setting || f.notifies) continue;
            f.read = [r = std::move(f.read), ch = info_.changed](void* obj, const json& v, const FieldContext& ctx) {
                auto err = r(obj, v, ctx);
                if (err.empty()) ch(obj);
                return err;
            };
            f.notifies = true;
        }
    }

    // Takes over the bindings of a base class.
    template <class Base>
    void Inherit() {
        static_assert(std::is_base_of_v<Base, T>);
        ClassInfo tmp;
        ClassBinder<Base> sub(tmp);
        Base::Bind(sub);
        sub.Finish();
        for (auto& f : tmp.fields) {
            FieldInfo w = f;
            w.read = [r = f.read](void* obj, const json& v, const FieldContext& ctx) {
                return r(static_cast<Base*>(static_cast<T*>(obj)), v, ctx);
            };
            w.write = [wr = f.write](const void* obj) {
                return wr(static_cast<const Base*>(static_cast<const T*>(obj)));
            };
            w.remap = [rm = f.remap](void* obj, const RemapTable& t) {
                rm(static_cast<Base*>(static_cast<T*>(obj)), t);
            };
            info_.fields.push_back(std::move(w));
        }
        for (auto& m : tmp.methods) {
            MethodInfo w = m;
            w.invoke = [inv = m.invoke](void* obj, const json& a) { inv(static_cast<Base*>(static_cast<T*>(obj)), a); };
            info_.methods.push_back(std::move(w));
        }
    }

private:
    template <class V, class B>
    void AddField(const char* name, V B::*member, FieldInfo::Kind kind) {
        static_assert(std::is_base_of_v<B, T> || std::is_same_v<B, T>);
        FieldInfo f;
        f.name = name;
        f.kind = kind;
        f.read = [member](void* obj, const json& v, const FieldContext& ctx) {
            return FieldCodec<V>::Read(v, static_cast<B*>(static_cast<T*>(obj))->*member, ctx);
        };
        f.write = [member](const void* obj) {
            return FieldCodec<V>::Write(static_cast<const B*>(static_cast<const T*>(obj))->*member);
        };
        f.remap = [member](void* obj, const RemapTable& t) {
            FieldCodec<V>::Remap(static_cast<B*>(static_cast<T*>(obj))->*member, t);
        };
        info_.fields.push_back(std::move(f));
    }

    ClassInfo& info_;
};
