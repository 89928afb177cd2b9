#pragma once
// A call of a bound operation written in a scene file, as buttons, input fields and animation
// events hold them: {"target": OBJECT_ID, "call": "Class.Operation", "arg": VALUE}.
#include <string>

#include "engine/core/FieldCodec.h"
#include "engine/core/Ref.h"

class SceneObject;
struct ClassInfo;
struct MethodInfo;

struct BoundCall {
    Ref<SceneObject> target;
    std::string className;
    std::string method;
    json arg;  // null when the operation takes none

    // Calls it; logs a warning when the target is gone or lost the component.
    void Invoke() const;
    // The same with the argument replaced (an input field passes its text).
    void InvokeWith(const json& value) const;
};

template <>
struct FieldCodec<BoundCall> {
    static std::string Read(const json& j, BoundCall& v, const FieldContext& ctx);
    static json Write(const BoundCall& v);
    static void Remap(BoundCall& v, const RemapTable& t) { FieldCodec<Ref<SceneObject>>::Remap(v.target, t); }
};

// Calls `Class.Operation` on the first matching component of `target`.
void InvokeOperation(SceneObject& target, const std::string& className, const std::string& method, const json& arg);
