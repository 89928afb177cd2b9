/*
 * Turns a command line word into a class, a field and a value, then writes that value into the
 * matching components of the running scene. Parsing checks only the shape; whether the class and
 * the setting exist is found out when the override is applied. Both steps return an empty string
 * on success.
 */
#include "app/FieldOverrides.h"

#include <nlohmann/json.hpp>

#include "engine/core/JsonFile.h"
#include "engine/core/ClassRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"

std::string ParseFieldOverride(const std::string& text, FieldOverride& out) {
    const size_t eq = text.find('=');
    const size_t dot = text.find('.');
    // The first dot must come before the first equals sign, with a name on each side of it.
    // "A.b=1.5" gives "A", "b" and "1.5", since later dots belong to the value; an empty value
    // passes.
    if (eq == std::string::npos || dot == std::string::npos || dot > eq || dot == 0 || dot + 1 == eq)
        return "--set needs CLASS.FIELD=VALUE, not '" + text + "'";
    out.className = text.substr(0, dot);
    out.field = text.substr(dot + 1, eq - dot - 1);
    out.value = text.substr(eq + 1);
    return {};
}

std::string ApplyFieldOverride(Engine& engine, const FieldOverride& o) {
    const ClassInfo* info = ClassRegistry::Instance().Find(o.className);
    if (!info) return "--set: no class '" + o.className + "'";
    const FieldInfo* field = info->FindField(o.field);
    if (!field || field->kind != FieldInfo::Kind::Setting)
        return "--set: class '" + o.className + "' has no setting '" + o.field + "'";
    nlohmann::json value;  // a value that is not JSON is taken as text
    // So 3 becomes a number and hello, which does not parse, a string.
    if (!ParseJson(o.value, "--set", value).empty()) value = o.value;
    const nlohmann::json fields = {{o.field, value}};
    std::string error;
    int set = 0;
    engine.ForEachObject([&](SceneObject& obj) {
        for (const auto& c : obj.components()) {
            // The walk is not cut short, so after an error the remaining components are skipped
            // here; those already set keep the new value.
            if (!error.empty() || !info->IsInstance(c.get())) continue;
            FieldContext ctx;
            ctx.file = "--set";
            ctx.object = obj.name;
            ctx.component = o.className;
            ctx.field = o.field;
            if (auto why = info->ReadFields(info->cast(c.get()), fields, ctx); !why.empty()) error = why;
            else ++set;
        }
    });
    if (!error.empty()) return error;
    if (set == 0) return "--set: no " + o.className + " in the scene to set " + o.field + " on";
    return {};
}
