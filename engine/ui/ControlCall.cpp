#include "engine/ui/ControlCall.h"

#include <cstdlib>

#include "engine/core/ClassRegistry.h"

namespace {
// A digits-only field feeding an operation that takes a number passes the number.
json Adapt(const MethodInfo& m, const json& value) {
    FieldContext ctx;
    if (m.check(value, ctx).empty() || !value.is_string()) return value;
    const std::string& s = value.get_ref<const std::string&>();
    if (s.empty()) return value;
    char* end = nullptr;
    const double d = std::strtod(s.c_str(), &end);
    if (end && *end == '\0') {
        json n = (d == static_cast<double>(static_cast<long long>(d))) ? json(static_cast<long long>(d)) : json(d);
        if (m.check(n, ctx).empty()) return n;
    }
    return value;
}
}  // namespace

void InvokeControlCalls(const std::vector<BoundCall>& calls, const json& value) {
    // Copied: a call may change the control's own list (or destroy it).
    const std::vector<BoundCall> copy = calls;
    for (const BoundCall& c : copy) {
        const MethodInfo* m = c.Resolve();  // found when the scene was read
        if (m && m->arity == 1 && c.arg.is_null()) c.InvokeWith(Adapt(*m, value));
        else c.Invoke();
    }
}
