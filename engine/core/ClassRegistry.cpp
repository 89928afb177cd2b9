/*
 * Holds one table per registered class and does the work behind those tables. Registration enters
 * a class by type, then runs its binder, which appends fields and operations; inherited ones are
 * copied in with shifted offsets, and finishing attaches the change notice. Afterwards scene
 * loading and dumps find entries by name and reach each value as the object's address plus the
 * stored offset.
 */
#include "engine/core/ClassRegistry.h"

#include <algorithm>

#include "engine/core/Component.h"
#include "engine/core/ComponentCast.h"

ClassRegistry& ClassRegistry::Instance() {
    static ClassRegistry registry;
    return registry;
}

ClassInfo& ClassRegistry::Add(std::string name, std::type_index type) {
    auto info = std::make_unique<ClassInfo>();
    info->name = std::move(name);
    info->type = type;
    // Both maps and outside callers keep this raw pointer. It stays valid as classes_ grows,
    // because the vector moves the owning pointers and not the tables themselves.
    ClassInfo* raw = info.get();
    classes_.push_back(std::move(info));
    byName_[raw->name] = raw;
    byType_[type] = raw;
    return *raw;
}

ClassInfo& ClassRegistry::Enter(const char* name, std::size_t length, const ClassMaker& maker) {
    const std::type_index type(*maker.type);
    // The type decides, not the name: registering a known type again under another name returns
    // the first table and adds no alias.
    if (auto it = byType_.find(type); it != byType_.end()) return *it->second;
    ClassInfo& info = Add(std::string(name, length), type);
    info.hooks = maker.hooks;
    info.create = maker.create;
    info.clone = maker.clone;
    info.cast = maker.cast;
    if (maker.bind) maker.bind(info);
    return info;
}

const ClassInfo* ClassRegistry::FindType(std::type_index type) const {
    auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : it->second;
}

const ClassInfo* ClassRegistry::Find(std::string_view name) const {
    auto it = byName_.find(std::string(name));
    return it == byName_.end() ? nullptr : it->second;
}

std::vector<const ClassInfo*> ClassRegistry::All() const {
    std::vector<const ClassInfo*> out;
    for (const auto& c : classes_) out.push_back(c.get());
    return out;
}

void BindField(ClassInfo& info, const char* name, FieldInfo::Kind kind, const FieldOps* ops, std::ptrdiff_t at,
               const void* classWide) {
    FieldInfo f;
    f.name = name;
    f.kind = kind;
    f.ops = ops;
    f.at = at;
    f.classWide = classWide;
    // Growing the vector can move its elements, so pointers from FindField hold only once binding
    // is done; the same goes for methods.
    info.fields.push_back(std::move(f));
}

void BindMethod(ClassInfo& info, const char* name, int arity,
                std::string (*check)(const json& arg, const FieldContext& ctx),
                void (*call)(const std::uintptr_t* fn, void* obj, const json& arg), std::uintptr_t fn0,
                std::uintptr_t fn1, std::ptrdiff_t at) {
    MethodInfo m;
    m.name = name;
    m.arity = arity;
    m.check = check;
    m.call = call;
    m.fn[0] = fn0;
    m.fn[1] = fn1;
    m.at = at;
    info.methods.push_back(std::move(m));
}

std::string CheckNoArgument(const json& arg, const FieldContext&) {
    return arg.is_null() ? std::string() : std::string("this operation takes no argument");
}

void InheritBindings(ClassInfo& info, const ClassInfo& base, std::ptrdiff_t at) {
    for (const auto& f : base.fields) {
        // Offsets counted from the base part become offsets from the whole object. If the base
        // lies at 16 and its field at 8, the field is now at 24, and a notice at 0 moves to 16, so
        // the base's notice still receives a pointer to the base part.
        FieldInfo w = f;
        w.at += at;
        w.noticeAt += at;
        info.fields.push_back(std::move(w));
    }
    for (const auto& m : base.methods) {
        MethodInfo w = m;
        w.at += at;
        info.methods.push_back(std::move(w));
    }
}

void FinishBinding(ClassInfo& info) {
    if (!info.changed) return;
    for (auto& f : info.fields) {
        if (f.kind != FieldInfo::Kind::Setting || f.notifies) continue;
        f.notice = info.changed;
        // An inherited field without a notice had this offset shifted too. The notice taken here
        // expects the whole object, so it goes back to 0.
        f.noticeAt = 0;
        f.notifies = true;
    }
}

std::string FieldInfo::read(void* obj, const json& value, const FieldContext& ctx) const {
    // Class-wide values have no read or remap function in their table, so this test and the one in
    // remap keep a null pointer from being called.
    if (kind == Kind::ClassWide) return "a class-wide value is not set by scenes";
    auto err = ops->read(static_cast<char*>(obj) + at, value, ctx);
    // A refused value sends no notice.
    if (err.empty() && notice) notice(static_cast<char*>(obj) + noticeAt);
    return err;
}

json FieldInfo::write(const void* obj) const {
    return ops->write(kind == Kind::ClassWide ? classWide : static_cast<const char*>(obj) + at);
}

void FieldInfo::remap(void* obj, const RemapTable& table) const {
    if (kind != Kind::ClassWide) ops->remap(static_cast<char*>(obj) + at, table);
}

// The first entry in binding order wins when a name is bound twice.
const FieldInfo* ClassInfo::FindField(std::string_view n) const {
    for (const auto& f : fields)
        if (f.name == n) return &f;
    return nullptr;
}

const MethodInfo* ClassInfo::FindMethod(std::string_view n) const {
    for (const auto& m : methods)
        if (m.name == n) return &m;
    return nullptr;
}

// The cast function takes a non-const pointer; the result is just compared with null, so the
// component is not changed.
bool ClassInfo::IsInstance(const Component* c) const { return cast && c && cast(const_cast<Component*>(c)) != nullptr; }

json ClassInfo::Dump(const void* obj) const {
    json out = json::object();
    for (const auto& f : fields) out[f.name] = f.write(obj);
    return out;
}

std::string ClassInfo::ReadFields(void* obj, const json& values, FieldContext& ctx) const {
    if (values.is_null()) return {};
    if (!values.is_object()) return ctx.Error("fields must be an object, found " + JsonTypeName(values));
    // The caller's field name is put back on every way out.
    struct Restore {
        FieldContext& ctx;
        std::string field;
        ~Restore() { ctx.field = std::move(field); }
    } restore{ctx, std::move(ctx.field)};
    // Reading stops at the first error, and fields set before it keep their new values. Each
    // field's notice runs right after that field, so it may see other settings of the same object
    // not yet read.
    for (auto it = values.begin(); it != values.end(); ++it) {
        ctx.field = it.key();
        const FieldInfo* f = FindField(it.key());
        if (!f) return ctx.Error("unknown field for " + name);
        if (f->kind != FieldInfo::Kind::Setting) return ctx.Error("is play state, not set by scenes");
        auto err = f->read(obj, it.value(), ctx);
        if (!err.empty()) return ctx.Error(err);
    }
    return {};
}

void ClassInfo::RemapRefs(void* obj, const RemapTable& table) const {
    for (const auto& f : fields)
        if (f.kind != FieldInfo::Kind::ClassWide) f.remap(obj, table);
}

int ComponentCast::NewSlot() {
    // Numbers run 0, 1, 2 without gaps, which lets ClassInfo::kinds be a plain vector indexed by
    // slot.
    static int next = 0;
    return next++;
}
