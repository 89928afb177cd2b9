#pragma once
// How each kind of field value is read from and written to JSON. Higher layers add their own
// types by specializing FieldCodec<V>.
//
//   static std::string Read(const nlohmann::json&, V&, const FieldContext&);  // "" when fine
//   static nlohmann::json Write(const V&);
//   static void Remap(V&, const RemapTable&);                                 // template copies
#include <cmath>
#include <cstddef>
#include <limits>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/FieldContext.h"
#include "engine/core/JsonWriter.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

using json = nlohmann::json;

class SceneObject;
class Component;

template <class V, class Enable = void>
struct FieldCodec;

std::string JsonTypeName(const json& j);

template <>
struct FieldCodec<bool> {
    static std::string Read(const json& j, bool& v, const FieldContext&) {
        if (!j.is_boolean()) return "expected true or false, found " + JsonTypeName(j);
        v = j.get<bool>();
        return {};
    }
    static json Write(const bool& v) { return v; }
    static void Remap(bool&, const RemapTable&) {}
};

template <class V>
struct FieldCodec<V, std::enable_if_t<std::is_integral_v<V> && !std::is_same_v<V, bool>>> {
    // Every comparison is exact, in the number's own type (no long double: the browser has none
    // in hardware, and its software arithmetic would be download).
    static std::string Read(const json& j, V& v, const FieldContext&) {
        constexpr auto kMax = static_cast<unsigned long long>(std::numeric_limits<V>::max());
        constexpr auto kMin = static_cast<long long>(std::numeric_limits<V>::min());
        // Unsigned first: every unsigned number is also an integer, and the largest would wrap
        // round to below 0 as a long long.
        if (j.is_number_unsigned()) {
            const auto u = j.get<unsigned long long>();
            if (u > kMax) return "number out of range: " + JsonText(j);
            v = static_cast<V>(u);
        } else if (j.is_number_integer()) {
            const auto s = j.get<long long>();
            if (s < 0 ? s < kMin : static_cast<unsigned long long>(s) > kMax) return "number out of range: " + JsonText(j);
            v = static_cast<V>(s);
        } else if (j.is_number_float()) {
            const double d = j.get<double>();
            if (std::floor(d) != d) return "expected a whole number, found " + JsonText(j);
            // From the type's least value (0 or a negative power of two) to below 2^digits:
            // both ends are powers of two, so a double holds them exactly.
            const double end = std::ldexp(1.0, std::numeric_limits<V>::digits);
            if (d < static_cast<double>(kMin) || !(d < end)) return "number out of range: " + JsonText(j);
            v = static_cast<V>(d);
        } else {
            return "expected a whole number, found " + JsonTypeName(j);
        }
        return {};
    }
    static json Write(const V& v) { return v; }
    static void Remap(V&, const RemapTable&) {}
};

template <class V>
struct FieldCodec<V, std::enable_if_t<std::is_floating_point_v<V>>> {
    static std::string Read(const json& j, V& v, const FieldContext&) {
        if (!j.is_number()) return "expected a number, found " + JsonTypeName(j);
        const double d = j.get<double>();
        if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<V>::max()))
            return "number out of range: " + JsonText(j);
        v = static_cast<V>(d);
        return {};
    }
    static json Write(const V& v) { return std::isfinite(v) ? json(v) : json(nullptr); }
    static void Remap(V&, const RemapTable&) {}
};

template <class V>
struct FieldCodec<V, std::enable_if_t<std::is_enum_v<V>>> {
    static std::string Read(const json& j, V& v, const FieldContext& ctx) {
        std::underlying_type_t<V> raw{};
        auto err = FieldCodec<std::underlying_type_t<V>>::Read(j, raw, ctx);
        if (err.empty()) v = static_cast<V>(raw);
        return err;
    }
    static json Write(const V& v) { return static_cast<std::underlying_type_t<V>>(v); }
    static void Remap(V&, const RemapTable&) {}
};

template <>
struct FieldCodec<std::string> {
    static std::string Read(const json& j, std::string& v, const FieldContext&) {
        if (!j.is_string()) return "expected a text, found " + JsonTypeName(j);
        v = j.get<std::string>();
        return {};
    }
    static json Write(const std::string& v) { return v; }
    static void Remap(std::string&, const RemapTable&) {}
};

template <>
struct FieldCodec<Vec2> {
    static std::string Read(const json& j, Vec2& v, const FieldContext& ctx);
    static json Write(const Vec2& v) {
        json a = json::array();
        a.push_back(v.x);
        a.push_back(v.y);
        return a;
    }
    static void Remap(Vec2&, const RemapTable&) {}
};
template <>
struct FieldCodec<Vec3> {
    static std::string Read(const json& j, Vec3& v, const FieldContext& ctx);
    static json Write(const Vec3& v) {
        json a = json::array();
        a.push_back(v.x);
        a.push_back(v.y);
        a.push_back(v.z);
        return a;
    }
    static void Remap(Vec3&, const RemapTable&) {}
};
template <>
struct FieldCodec<Color> {
    // "#RRGGBB", "#RRGGBBAA" or [r, g, b] / [r, g, b, a] with channels in 0..1
    static std::string Read(const json& j, Color& v, const FieldContext& ctx);
    static json Write(const Color& v);
    static void Remap(Color&, const RemapTable&) {}
};

// What every list and keyed-table codec shares, out of line: the loops and the messages. Each
// value type adds only how one item is read into (or written from) its container.
std::string ReadListItems(const json& j, void* list,
                          std::string (*item)(const json& value, void* list, const FieldContext& ctx),
                          const FieldContext& ctx);
json WriteListItems(const void* list, std::size_t count, json (*item)(const void* list, std::size_t i));
std::string ReadKeyedItems(const json& j, void* table,
                           std::string (*item)(const std::string& key, const json& value, void* table,
                                               const FieldContext& ctx),
                           const FieldContext& ctx);

template <class V>
struct FieldCodec<std::vector<V>> {
    static std::string Read(const json& j, std::vector<V>& v, const FieldContext& ctx) {
        std::vector<V> out;
        if (j.is_array()) out.reserve(j.size());
        if (auto err = ReadListItems(j, &out, &ReadItem, ctx); !err.empty()) return err;
        v = std::move(out);
        return {};
    }
    static json Write(const std::vector<V>& v) { return WriteListItems(&v, v.size(), &WriteItem); }
    static void Remap(std::vector<V>& v, const RemapTable& t) {
        for (auto& x : v) FieldCodec<V>::Remap(x, t);
    }

private:
    static std::string ReadItem(const json& value, void* list, const FieldContext& ctx) {
        V item{};
        auto err = FieldCodec<V>::Read(value, item, ctx);
        if (err.empty()) static_cast<std::vector<V>*>(list)->push_back(std::move(item));
        return err;
    }
    static json WriteItem(const void* list, std::size_t i) {
        return FieldCodec<V>::Write((*static_cast<const std::vector<V>*>(list))[i]);
    }
};

template <class V>
struct FieldCodec<std::map<std::string, V>> {
    static std::string Read(const json& j, std::map<std::string, V>& v, const FieldContext& ctx) {
        std::map<std::string, V> out;
        if (auto err = ReadKeyedItems(j, &out, &ReadItem, ctx); !err.empty()) return err;
        v = std::move(out);
        return {};
    }
    static json Write(const std::map<std::string, V>& v) {
        json o = json::object();
        for (const auto& [k, x] : v) o[k] = FieldCodec<V>::Write(x);
        return o;
    }
    static void Remap(std::map<std::string, V>& v, const RemapTable& t) {
        for (auto& [k, x] : v) FieldCodec<V>::Remap(x, t);
    }

private:
    static std::string ReadItem(const std::string& key, const json& value, void* table, const FieldContext& ctx) {
        V item{};
        auto err = FieldCodec<V>::Read(value, item, ctx);
        if (err.empty()) static_cast<std::map<std::string, V>*>(table)->emplace(key, std::move(item));
        return err;
    }
};

// References to scene objects and components are written as the object's id in the file.
std::string ReadObjectRef(const json& j, SceneObject*& out, const FieldContext& ctx);
json WriteObjectRef(const SceneObject* o);
const std::string& ObjectName(const SceneObject* o);
template <class T, class O = SceneObject>
T* ComponentOf(O* o) {
    return o->template GetComponent<T>();
}

// A reference to a component of type T: the object by its id, then its component of that type
// (`find`); the messages are the same for every type.
std::string ReadComponentRef(const json& j, void*& out, void* (*find)(SceneObject* o), const FieldContext& ctx);

template <class T>
struct FieldCodec<Ref<T>> {
    static std::string Read(const json& j, Ref<T>& v, const FieldContext& ctx) {
        if constexpr (std::is_same_v<T, SceneObject>) {
            SceneObject* o = nullptr;
            auto err = ReadObjectRef(j, o, ctx);
            if (!err.empty()) return err;
            v = o;
        } else {
            void* c = nullptr;
            auto err = ReadComponentRef(j, c, &Find, ctx);
            if (!err.empty()) return err;
            v = static_cast<T*>(c);
        }
        return {};
    }
    static json Write(const Ref<T>& v) {
        if constexpr (std::is_same_v<T, SceneObject>) return WriteObjectRef(v.get());
        else return v ? WriteObjectRef(&v->gameObject()) : json(nullptr);
    }
    static void Remap(Ref<T>& v, const RemapTable& t) {
        if (!v.raw()) return;
        auto it = t.find(static_cast<const EngineObject*>(v.raw()));
        if (it != t.end()) v = Ref<T>(dynamic_cast<T*>(it->second));
    }

private:
    static void* Find(SceneObject* o) { return ComponentOf<T>(o); }
};

// Content records are written "kind:name" ("item:Sword"). The record type names its kind:
//   static constexpr const char* kContentKind = "item";
template <class T>
concept ContentRecord = requires {
    T::kContentKind;
};

std::string ReadContentName(const json& j, const char* kind, std::string& name);
std::shared_ptr<const void> FindContent(const char* kind, const std::string& name, std::string& error);
std::string ContentNameOf(const void* record);

template <ContentRecord T>
struct FieldCodec<std::shared_ptr<const T>> {
    static std::string Read(const json& j, std::shared_ptr<const T>& v, const FieldContext&) {
        if (j.is_null()) {
            v = nullptr;
            return {};
        }
        std::string name;
        auto err = ReadContentName(j, T::kContentKind, name);
        if (!err.empty()) return err;
        auto found = FindContent(T::kContentKind, name, err);
        if (!found) return err;
        v = std::static_pointer_cast<const T>(found);
        return {};
    }
    static json Write(const std::shared_ptr<const T>& v) {
        if (!v) return nullptr;
        return std::string(T::kContentKind) + ":" + ContentNameOf(v.get());
    }
    static void Remap(std::shared_ptr<const T>&, const RemapTable&) {}
};
