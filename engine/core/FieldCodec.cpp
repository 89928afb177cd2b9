/*
 * Converts between JSON values and engine fields: vectors, colours, object and component
 * references, lists, keyed tables and content names. The readers return an empty string when the
 * value was fine, or else a text saying what was wrong, and the list and table readers put the
 * item or key in front of that text as it passes up. Those two see their container as a bare
 * pointer and leave each element to a function the caller passes in, so one loop serves every
 * element type. References are resolved through the context's findObject, so the target has to be
 * known to it before the field is read.
 */
#include "engine/core/FieldCodec.h"

#include <cstdio>

#include "engine/core/ContentLibrary.h"
#include "engine/core/JsonWriter.h"
#include "engine/core/SceneObject.h"

std::string JsonTypeName(const json& j) {
    switch (j.type()) {
        case json::value_t::null: return "null";
        case json::value_t::boolean: return "a true/false value";
        case json::value_t::number_integer:
        case json::value_t::number_unsigned: return "a whole number";
        case json::value_t::number_float: return "a number";
        case json::value_t::string: return "a text";
        case json::value_t::array: return "a list";
        case json::value_t::object: return "an object";
        // Reached by nlohmann's remaining kinds, binary and discarded values.
        default: return "an unreadable value";
    }
}

namespace {
// `out` needs room for maxCount floats. A failure can leave it partly written, and a shorter list
// leaves the tail as the caller filled it, so callers pass a prefilled local array and copy it on
// success.
std::string ReadFloats(const json& j, float* out, size_t minCount, size_t maxCount) {
    if (!j.is_array() || j.size() < minCount || j.size() > maxCount)
        return "expected a list of " + std::to_string(minCount) +
               (minCount == maxCount ? "" : " to " + std::to_string(maxCount)) + " numbers, found " +
               (j.is_array() ? std::to_string(j.size()) + " items" : JsonTypeName(j));
    for (size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_number()) return "item " + std::to_string(i) + " is not a number";
        const double d = j[i].get<double>();
        // The limit is well inside float's range (about 3.4e38), so the narrowing below cannot
        // give infinity.
        if (!std::isfinite(d) || std::fabs(d) > 1e30) return "item " + std::to_string(i) + " is out of range";
        out[i] = static_cast<float>(d);
    }
    return {};
}
}  // namespace

std::string FieldCodec<Vec2>::Read(const json& j, Vec2& v, const FieldContext&) {
    float f[2] = {0, 0};
    auto err = ReadFloats(j, f, 2, 2);
    if (err.empty()) v = {f[0], f[1]};
    return err;
}

std::string FieldCodec<Vec3>::Read(const json& j, Vec3& v, const FieldContext&) {
    float f[3] = {0, 0, 0};
    // Two numbers are enough: [1, 2] gives (1, 2, 0), whatever z the field held before.
    auto err = ReadFloats(j, f, 2, 3);
    if (err.empty()) v = {f[0], f[1], f[2]};
    return err;
}

std::string FieldCodec<Color>::Read(const json& j, Color& v, const FieldContext&) {
    if (j.is_string()) {
        const std::string s = j.get<std::string>();
        if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return "colour '" + s + "' is not #RRGGBB or #RRGGBBAA";
        unsigned parts[4] = {0, 0, 0, 255};
        // Seven characters give three rounds, so alpha keeps its 255; nine give a fourth round
        // that overwrites it.
        for (size_t i = 0; i * 2 + 1 < s.size(); ++i) {
            unsigned value = 0;
            for (size_t k = 1 + i * 2; k < 3 + i * 2; ++k) {
                const char c = s[k];
                unsigned d;
                if (c >= '0' && c <= '9') d = static_cast<unsigned>(c - '0');
                else if (c >= 'a' && c <= 'f') d = static_cast<unsigned>(c - 'a' + 10);
                else if (c >= 'A' && c <= 'F') d = static_cast<unsigned>(c - 'A' + 10);
                else return "colour '" + s + "' has a character that is not hexadecimal";
                // Two digits make one byte: "80" gives 8 * 16 + 0 = 128, stored as 128 / 255,
                // about 0.502.
                value = value * 16 + d;
            }
            parts[i] = value;
        }
        v = {parts[0] / 255.0f, parts[1] / 255.0f, parts[2] / 255.0f, parts[3] / 255.0f};
        return {};
    }
    // A three-number list leaves the last entry at 1, an opaque colour.
    float f[4] = {1, 1, 1, 1};
    auto err = ReadFloats(j, f, 3, 4);
    if (!err.empty()) return "expected a colour \"#RRGGBB\" or [r, g, b, a]: " + err;
    v = {Clamp01(f[0]), Clamp01(f[1]), Clamp01(f[2]), Clamp01(f[3])};
    return {};
}

json FieldCodec<Color>::Write(const Color& v) {
    char buf[16];
    // Rounding to nearest lets a channel read from a byte be written as that same byte; 0.5
    // becomes 127.5, then 128, written as 80.
    auto ch = [](float x) { return static_cast<unsigned>(std::lround(Clamp01(x) * 255)); };
    std::snprintf(buf, sizeof buf, "#%02X%02X%02X%02X", ch(v.r), ch(v.g), ch(v.b), ch(v.a));
    return std::string(buf);
}

std::string ReadObjectRef(const json& j, SceneObject*& out, const FieldContext& ctx) {
    out = nullptr;
    // Null is a valid empty reference: no error, and `out` stays null.
    if (j.is_null()) return {};
    if (!j.is_number_integer() && !j.is_number_unsigned()) return "expected an object id, found " + JsonTypeName(j);
    // An unsigned id is capped at 2^62 before the cast, as a larger one could turn negative: 2^64
    // - 1 would become -1 and might be looked up as another id.
    const long long id =
        j.is_number_unsigned()
            ? static_cast<long long>(std::min<unsigned long long>(j.get<unsigned long long>(), 1ull << 62))
            : j.get<long long>();
    out = ctx.findObject ? ctx.findObject(id) : nullptr;
    if (!out) return "refers to object " + std::to_string(id) + ", which the file does not have";
    return {};
}

std::string ReadComponentRef(const json& j, void*& out, void* (*find)(SceneObject* o), const FieldContext& ctx) {
    out = nullptr;
    SceneObject* o = nullptr;
    auto err = ReadObjectRef(j, o, ctx);
    // An empty error with a null object means the JSON was null, which counts as success for a
    // component too.
    if (!err.empty() || !o) return err;
    out = find(o);
    if (!out) return "object " + JsonText(j) + " ('" + ObjectName(o) + "') has no component of the type this field needs";
    return {};
}

std::string ReadListItems(const json& j, void* list,
                          std::string (*item)(const json& value, void* list, const FieldContext& ctx),
                          const FieldContext& ctx) {
    if (!j.is_array()) return "expected a list, found " + JsonTypeName(j);
    for (size_t i = 0; i < j.size(); ++i) {
        auto err = item(j[i], list, ctx);
        // Stops at the first bad item without undoing earlier ones. Messages nest: for a list of
        // Vec2, [[1, 2], ["x", 5]] gives "item 1: item 0 is not a number".
        if (!err.empty()) return "item " + std::to_string(i) + ": " + err;
    }
    return {};
}

json WriteListItems(const void* list, std::size_t count, json (*item)(const void* list, std::size_t i)) {
    json a = json::array();
    for (std::size_t i = 0; i < count; ++i) a.push_back(item(list, i));
    return a;
}

std::string ReadKeyedItems(const json& j, void* table,
                           std::string (*item)(const std::string& key, const json& value, void* table,
                                               const FieldContext& ctx),
                           const FieldContext& ctx) {
    if (!j.is_object()) return "expected an object, found " + JsonTypeName(j);
    for (auto it = j.begin(); it != j.end(); ++it) {
        auto err = item(it.key(), it.value(), table, ctx);
        if (!err.empty()) return "key '" + it.key() + "': " + err;
    }
    return {};
}

json WriteObjectRef(const SceneObject* o) {
    if (!o) return nullptr;
    return o->name;
}

// Needs a non-null object; the returned reference lives only as long as that object and its name.
const std::string& ObjectName(const SceneObject* o) { return o->name; }

std::string ReadContentName(const json& j, const char* kind, std::string& name) {
    if (!j.is_string()) return std::string("expected \"") + kind + ":NAME\", found " + JsonTypeName(j);
    const std::string s = j.get<std::string>();
    const std::string prefix = std::string(kind) + ":";
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // With kind "a", "a:b:c" passes and names "b:c".
    if (s.rfind(prefix, 0) != 0) return "expected \"" + prefix + "NAME\", found \"" + s + "\"";
    name = s.substr(prefix.size());
    if (name.empty()) return "\"" + s + "\" names nothing";
    return {};
}

std::shared_ptr<const void> FindContent(const char* kind, const std::string& name, std::string& error) {
    return ContentLibrary::Instance().Find(kind, name, error);
}

std::string ContentNameOf(const void* record) { return ContentLibrary::Instance().NameOf(record); }
