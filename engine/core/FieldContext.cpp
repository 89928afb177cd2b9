#include "engine/core/FieldContext.h"

#include "engine/core/SceneObject.h"

std::string FieldContext::Where() const {
    std::string s = file.empty() ? std::string("<memory>") : file;
    if (!object.empty()) s += ": object '" + object + "'";
    if (!component.empty()) s += ", component '" + component + "'";
    if (!field.empty()) s += ", field '" + field + "'";
    return s;
}

std::string FieldContext::Of(const Component& c, const std::string& file, const char* field) {
    FieldContext ctx;
    ctx.file = file;
    const SceneObject& o = c.gameObject();
    // An id of 0 is not shown.
    ctx.object = o.name + (o.fileId ? " (id " + std::to_string(o.fileId) + ")" : std::string());
    ctx.component = c.className();
    ctx.field = field;
    return ctx.Where();
}
