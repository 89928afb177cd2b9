/*
 * Turns a call written in scene JSON into a target, class and operation, and runs it later on
 * request. Reading does the strict work: it resolves both names, checks the argument and the
 * target's components, and returns an error text on failure. Running goes from BoundCall to the
 * second InvokeOperation, which casts the target's components to the class; there a failure is
 * logged and the call dropped.
 */
#include "engine/core/BoundCall.h"

#include "engine/core/ClassRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"

void InvokeOperation(SceneObject& target, const std::string& className, const std::string& method, const json& arg) {
    const ClassInfo* info = ClassRegistry::Instance().Find(className);
    const MethodInfo* m = info ? info->FindMethod(method) : nullptr;
    if (!m) {
        Log::Warning("no operation " + className + "." + method);
        return;
    }
    InvokeOperation(target, *info, *m, arg);
}

void InvokeOperation(SceneObject& target, const ClassInfo& info, const MethodInfo& m, const json& arg) {
    for (const auto& c : target.components()) {
        // The cast also accepts a component of a derived class and yields a pointer to this
        // class's part, which the operation's own offset is then added to. A record class has no
        // cast, so it ends in the warning.
        if (void* obj = info.cast ? info.cast(c.get()) : nullptr) {
            m.invoke(obj, arg);
            return;
        }
    }
    Log::Warning("object '" + target.name + "' has no " + info.name + " for " + m.name);
}

const MethodInfo* BoundCall::Resolve() const {
    // A found operation implies a found class, which InvokeWith relies on when it dereferences
    // both. Once found, later changes to the names have no effect; a failed search is repeated on
    // the next call.
    if (!operation) {
        classInfo = ClassRegistry::Instance().Find(className);
        operation = classInfo ? classInfo->FindMethod(method) : nullptr;
    }
    return operation;
}

void BoundCall::Invoke() const { InvokeWith(arg); }

void BoundCall::InvokeWith(const json& value) const {
    SceneObject* t = target.get();
    if (!t) {
        Log::Warning("call " + className + "." + method + " has no target");
        return;
    }
    if (!Resolve()) {
        Log::Warning("no operation " + className + "." + method);
        return;
    }
    InvokeOperation(*t, *classInfo, *operation, value);
}

std::string FieldCodec<BoundCall>::Read(const json& j, BoundCall& v, const FieldContext& ctx) {
    if (!j.is_object()) return "expected {\"target\": id, \"call\": \"Class.Operation\"}, found " + JsonTypeName(j);
    for (auto it = j.begin(); it != j.end(); ++it)
        if (it.key() != "target" && it.key() != "call" && it.key() != "arg")
            return "unknown key '" + it.key() + "' in a call";
    if (!j.contains("call") || !j["call"].is_string()) return "a call needs \"call\": \"Class.Operation\"";
    const std::string call = j["call"].get<std::string>();
    // The first dot splits the name: "ShopUI.incrementMaterials" has it at 6, giving "ShopUI" and
    // "incrementMaterials". ".x" and "x." are refused because one side would be empty.
    const auto dot = call.find('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 == call.size())
        return "call '" + call + "' is not Class.Operation";
    // Filled aside and moved into v at the end, so a failed read leaves the caller's value as it
    // was.
    BoundCall out;
    out.className = call.substr(0, dot);
    out.method = call.substr(dot + 1);
    out.arg = j.contains("arg") ? j["arg"] : json(nullptr);
    const ClassInfo* info = ClassRegistry::Instance().Find(out.className);
    if (!info) return "unknown class '" + out.className + "' in call '" + call + "'";
    const MethodInfo* m = info->FindMethod(out.method);
    if (!m) return "class '" + out.className + "' has no operation '" + out.method + "'";
    if (m->arity == 0 && !out.arg.is_null()) return "operation '" + call + "' takes no argument";
    // Operations fed by their control (an input field's text) may leave the argument out.
    if (m->arity == 1 && !out.arg.is_null()) {
        auto err = m->check(out.arg, ctx);
        if (!err.empty()) return "argument of '" + call + "': " + err;
    }
    SceneObject* target = nullptr;
    if (!j.contains("target")) return "a call needs a \"target\"";
    auto err = ReadObjectRef(j["target"], target, ctx);
    if (!err.empty()) return err;
    if (!target) return "call '" + call + "' has no target";
    bool has = false;
    // Checked here so that a wrong target is reported at load rather than at the first press.
    for (const auto& c : target->components()) has = has || info->IsInstance(c.get());
    if (!has) return "target object '" + target->name + "' has no " + out.className;
    out.target = target;
    out.classInfo = info;
    out.operation = m;
    v = std::move(out);
    return {};
}

json FieldCodec<BoundCall>::Write(const BoundCall& v) {
    json j = json::object();
    j["target"] = FieldCodec<Ref<SceneObject>>::Write(v.target);
    j["call"] = v.className + "." + v.method;
    // A missing argument is read as null, so leaving null out reads back the same.
    if (!v.arg.is_null()) j["arg"] = v.arg;
    return j;
}
