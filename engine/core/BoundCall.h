#pragma once
// A call of a bound operation written in a scene file, as buttons, input fields and animation
// events hold them: {"target": OBJECT_ID, "call": "Class.Operation", "arg": VALUE}. The class
// and operation are found once, when the scene is read; a press only calls.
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
    // Found when read from a scene; a call made in code finds them on its first use.
    mutable const ClassInfo* classInfo = nullptr;
    mutable const MethodInfo* operation = nullptr;

    // The operation, found by name only when it was not found yet; null when there is none.
    const MethodInfo* Resolve() const;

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
// The same with the class and operation already found.
void InvokeOperation(SceneObject& target, const ClassInfo& info, const MethodInfo& m, const json& arg);
