#include "engine/core/SceneLoader.h"

#include <algorithm>
#include <memory>
#include <unordered_map>

#include "engine/core/ClassRegistry.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/FilePath.h"
#include "engine/core/JsonFile.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"

namespace {
constexpr int kMaxPrefabDepth = 16;

struct Loader {
    Scene& scene;
    std::vector<SceneObject*>& made;
    std::string scenesRoot;
    std::vector<std::string> stack;  // files being read, to refuse prefab cycles

    std::string LoadFile(const std::string& file, std::vector<SceneObject*>& roots);
};

std::string Describe(const json& entry, long long id) {
    std::string name =
        entry.contains("name") && entry["name"].is_string() ? entry["name"].get<std::string>() : std::string();
    return "object '" + name + "' (id " + std::to_string(id) + ")";
}

// "FILE: object 'NAME' (id N)" followed by what is wrong with it: a dozen messages share it.
std::string EntryError(const std::string& where, const json& entry, long long id, const char* what) {
    return where + ": " + Describe(entry, id) + what;
}
std::string EntryError(const std::string& where, const json& entry, long long id, const std::string& what) {
    return where + ": " + Describe(entry, id) + what;
}

// "FILE: objects[I]" followed by what is wrong there.
std::string ItemError(const std::string& where, size_t i, const char* what) {
    return where + ": objects[" + std::to_string(i) + "]" + what;
}
std::string ItemError(const std::string& where, size_t i, const std::string& what) {
    return where + ": objects[" + std::to_string(i) + "]" + what;
}

bool SafeRelative(const std::string& p) {
    if (p.empty() || p.front() == '/' || p.find('\\') != std::string::npos || p.find('\0') != std::string::npos)
        return false;
    return !HasPathPart(p, "..");
}

// The members an object entry may have, each found once.
struct EntryFields {
    const json *id = nullptr, *name = nullptr, *tag = nullptr, *parent = nullptr, *active = nullptr,
               *position = nullptr, *scale = nullptr, *rotation = nullptr, *components = nullptr, *prefab = nullptr;
    // false for a key an entry may not have
    bool Take(const std::string& key, const json& value) {
        const struct {
            const char* key;
            const json* EntryFields::*slot;
        } kKeys[] = {{"id", &EntryFields::id},
                     {"name", &EntryFields::name},
                     {"tag", &EntryFields::tag},
                     {"parent", &EntryFields::parent},
                     {"active", &EntryFields::active},
                     {"position", &EntryFields::position},
                     {"scale", &EntryFields::scale},
                     {"rotation", &EntryFields::rotation},
                     {"components", &EntryFields::components},
                     {"prefab", &EntryFields::prefab}};
        for (const auto& k : kKeys)
            if (key == k.key) {
                this->*k.slot = &value;
                return true;
            }
        return key == "comment";
    }
};

std::string ReadId(const json& j, long long& id) {
    if (!j.is_number_integer() && !j.is_number_unsigned()) return "expected a whole number, found " + JsonTypeName(j);
    if (j.is_number_unsigned() && j.get<unsigned long long>() > (1ull << 53)) return "id out of range";
    id = j.is_number_unsigned() ? static_cast<long long>(j.get<unsigned long long>()) : j.get<long long>();
    return {};
}

// A scene file's document, parsed again only when its text is not the one parsed last time: the
// persistent set, the pause menu and the hints come in with every scene, and a scene visited
// again is read again (parsing is most of a load). The text is compared whole, so a file that
// changed is always read afresh.
std::string ReadSceneFile(const std::string& file, std::shared_ptr<const json>& out) {
    struct Parsed {
        std::string text;
        std::shared_ptr<const json> doc;
    };
    static std::unordered_map<std::string, Parsed> parsed;
    std::string text;
    if (auto err = ReadTextFile(file, text); !err.empty()) return err;
    const std::string where = file;
    if (auto it = parsed.find(where); it != parsed.end() && it->second.text == text) {
        out = it->second.doc;
        return {};
    }
    auto doc = std::make_shared<json>();
    if (auto err = ParseJson(text, where, *doc); !err.empty()) return err;
    out = doc;
    parsed[where] = Parsed{std::move(text), std::move(doc)};
    return {};
}

std::string Loader::LoadFile(const std::string& file, std::vector<SceneObject*>& roots) {
    const std::string where = file;
    if (static_cast<int>(stack.size()) >= kMaxPrefabDepth)
        return where + ": prefabs nested deeper than " + std::to_string(kMaxPrefabDepth);
    if (std::find(stack.begin(), stack.end(), where) != stack.end()) return where + ": a prefab includes itself";
    std::shared_ptr<const json> held;
    auto err = ReadSceneFile(file, held);
    if (!err.empty()) return err;
    const json& doc = *held;
    if (!doc.is_object()) return where + ": expected an object with \"format\" and \"objects\"";
    for (auto it = doc.begin(); it != doc.end(); ++it)
        if (it.key() != "format" && it.key() != "objects" && it.key() != "comment")
            return where + ": unknown key '" + it.key() + "'";
    if (!doc.contains("format") || !doc["format"].is_number_integer() ||
        doc["format"].get<long long>() != SceneLoader::kFormat)
        return where + ": \"format\" must be " + std::to_string(SceneLoader::kFormat);
    if (!doc.contains("objects") || !doc["objects"].is_array()) return where + ": \"objects\" must be a list";
    stack.push_back(where);

    const json& list = doc["objects"];
    std::unordered_map<long long, size_t> index;
    index.reserve(list.size());
    std::vector<long long> ids(list.size()), parents(list.size(), 0);
    // Each entry's members found in the one pass that checks their keys, not looked up by name
    // again in every pass below.
    std::vector<EntryFields> fields(list.size());
    for (size_t i = 0; i < list.size(); ++i) {
        const json& e = list[i];
        if (!e.is_object()) return ItemError(where, i, ": expected an object");
        EntryFields& f = fields[i];
        for (auto it = e.begin(); it != e.end(); ++it)
            if (!f.Take(it.key(), it.value())) return ItemError(where, i, ": unknown key '" + it.key() + "'");
        if (!f.id) return ItemError(where, i, ": needs an \"id\"");
        err = ReadId(*f.id, ids[i]);
        if (!err.empty()) return ItemError(where, i, ": field 'id': " + err);
        if (ids[i] <= 0) return ItemError(where, i, ": field 'id' must be above 0");
        if (!index.emplace(ids[i], i).second) return EntryError(where, e, ids[i], ": the id is used twice");
        if (f.parent && !f.parent->is_null()) {
            err = ReadId(*f.parent, parents[i]);
            if (!err.empty()) return EntryError(where, e, ids[i], ", field 'parent': " + err);
        }
        if (f.name && !f.name->is_string())
            return EntryError(where, e, ids[i], ", field 'name': expected a text");
        if (f.tag && !f.tag->is_string())
            return EntryError(where, e, ids[i], ", field 'tag': expected a text");
        if (f.active && !f.active->is_boolean())
            return EntryError(where, e, ids[i], ", field 'active': expected true or false");
        if (f.components && !f.components->is_array())
            return EntryError(where, e, ids[i], ", field 'components': expected a list");
        if (f.prefab) {
            if (!f.prefab->is_string() || !SafeRelative(f.prefab->get<std::string>()))
                return EntryError(where, e, ids[i], ", field 'prefab': expected a path inside the scenes folder");
            if (f.components || f.name)
                return EntryError(where, e, ids[i], ": a prefab entry has no name or components of its own");
        }
    }
    // Parents must exist and must not form a loop.
    for (size_t i = 0; i < list.size(); ++i) {
        long long p = parents[i];
        size_t steps = 0;
        while (p != 0) {
            auto it = index.find(p);
            if (it == index.end())
                return EntryError(where, list[i], ids[i], ", field 'parent': no object has id " + std::to_string(p));
            if (++steps > list.size()) return EntryError(where, list[i], ids[i], ": its parents form a loop");
            p = parents[it->second];
        }
    }

    // Objects first, so every reference can be resolved afterwards.
    // Each entry's object (a prefab's first root) and a prefab's roots, by the entry's place:
    // `index` turns an id into that place (hash maps of their own cost code in the browser build).
    std::vector<SceneObject*> byEntry(list.size(), nullptr);
    std::vector<std::vector<SceneObject*>> prefabRoots(list.size());
    for (size_t i = 0; i < list.size(); ++i) {
        const json& e = list[i];
        const EntryFields& f = fields[i];
        if (f.prefab) {
            std::vector<SceneObject*> inner;
            err = LoadFile(JoinPath(scenesRoot, f.prefab->get<std::string>() + ".json"), inner);
            if (!err.empty()) return EntryError(where, e, ids[i], ": " + err);
            if (!inner.empty()) byEntry[i] = inner.front();
            prefabRoots[i] = std::move(inner);
            continue;
        }
        SceneObject& o = scene.NewObject(f.name ? f.name->get<std::string>() : std::string("Object"));
        o.fileId = static_cast<int>(ids[i]);
        o.tag = f.tag ? f.tag->get<std::string>() : std::string();
        byEntry[i] = &o;
        made.push_back(&o);
    }
    FieldContext ctx;
    ctx.file = where;
    ctx.findObject = [&index, &byEntry](long long id) -> SceneObject* {
        auto it = index.find(id);
        return it == index.end() ? nullptr : byEntry[it->second];
    };
    for (size_t i = 0; i < list.size(); ++i) {
        const json& e = list[i];
        const EntryFields& f = fields[i];
        // The entry's own object, or a prefab's roots, looked at in place (not copied out).
        SceneObject* own = f.prefab ? nullptr : byEntry[i];
        const std::vector<SceneObject*>* inner = f.prefab ? &prefabRoots[i] : nullptr;
        // Every parent's id is in `index`: checked above.
        SceneObject* parent = parents[i] ? byEntry[index.find(parents[i])->second] : nullptr;
        if (parents[i] && !parent)
            return EntryError(where, e, ids[i], ", field 'parent': the parent prefab is empty");
        SceneObject* const* first = inner ? inner->data() : &own;
        const size_t count = inner ? inner->size() : 1;
        for (size_t k = 0; k < count; ++k) {
            SceneObject* o = first[k];
            if (parent) o->transform().SetParent(&parent->transform(), false);
            else if (std::find(roots.begin(), roots.end(), o) == roots.end()) roots.push_back(o);
        }
        if (f.prefab) continue;
        SceneObject& o = *byEntry[i];
        // The context is written out only for an object whose entry places it: the codecs see it.
        bool placed = false;
        auto readTransform = [&](const char* key, const json* j, auto& value) -> std::string {
            if (!j) return {};
            if (!placed) {
                ctx.object = o.name + " (id " + std::to_string(ids[i]) + ")";
                ctx.component.clear();
                placed = true;
            }
            ctx.field = key;
            using V = std::remove_reference_t<decltype(value)>;
            auto why = FieldCodec<V>::Read(*j, value, ctx);
            return why.empty() ? std::string() : ctx.Error(why);
        };
        if (auto w = readTransform("position", f.position, o.transform().localPosition); !w.empty()) return w;
        if (auto w = readTransform("scale", f.scale, o.transform().localScale); !w.empty()) return w;
        if (auto w = readTransform("rotation", f.rotation, o.transform().localRotation); !w.empty()) return w;
    }
    // Roots in the order the file lists them, children under their parents in file order.
    // Components: make them all, then read fields, so fields may refer to any component.
    std::vector<std::pair<Component*, const json*>> pending;
    for (size_t i = 0; i < list.size(); ++i) {
        const EntryFields& f = fields[i];
        if (f.prefab || !f.components) continue;
        SceneObject& o = *byEntry[i];
        for (size_t k = 0; k < f.components->size(); ++k) {
            const json& c = (*f.components)[k];
            // Nothing here reads the context but an error: it is written out only for one.
            const std::string* type = nullptr;
            const auto fail = [&](const std::string& what) {
                ctx.object = o.name + " (id " + std::to_string(ids[i]) + ")";
                ctx.component = type ? *type : "#" + std::to_string(k);
                ctx.field.clear();
                return ctx.Error(what);
            };
            if (!c.is_object()) return fail("expected an object with \"type\"");
            const json *typeOf = nullptr, *enabled = nullptr, *fieldsOf = nullptr;
            for (auto it = c.begin(); it != c.end(); ++it) {
                const std::string& key = it.key();
                if (key == "type") typeOf = &it.value();
                else if (key == "enabled") enabled = &it.value();
                else if (key == "fields") fieldsOf = &it.value();
                else if (key != "comment") return fail("unknown key '" + key + "'");
            }
            if (!typeOf || !typeOf->is_string()) return fail("needs \"type\": a class name");
            type = &typeOf->get_ref<const std::string&>();
            const ClassInfo* info = ClassRegistry::Instance().Find(*type);
            if (!info || !info->create) return fail("unknown component class");
            if (enabled && !enabled->is_boolean()) return fail("'enabled' must be true or false");
            Component& comp = o.AddComponent(info->create(), info);
            if (enabled && !enabled->get<bool>()) comp.SetEnabled(false);
            if (fieldsOf) pending.emplace_back(&comp, fieldsOf);
        }
    }
    for (auto& [comp, fields] : pending) {
        ctx.object = comp->gameObject().name + " (id " + std::to_string(comp->gameObject().fileId) + ")";
        ctx.component = comp->className();
        ctx.field.clear();
        void* obj = comp->classInfo()->cast(comp);
        err = comp->classInfo()->ReadFields(obj, *fields, ctx);
        if (!err.empty()) return err;
    }
    for (size_t i = 0; i < list.size(); ++i)
        if (!fields[i].prefab && fields[i].active) byEntry[i]->InitActive(fields[i].active->get<bool>());
    stack.pop_back();
    return {};
}
}  // namespace

std::string SceneLoader::Load(const std::string& file, Scene& scene, std::vector<SceneObject*>& made) {
    return Load(file, ParentPath(file), scene, made);
}

std::string SceneLoader::Load(const std::string& file, const std::string& scenesRoot, Scene& scene,
                              std::vector<SceneObject*>& made) {
    Loader loader{scene, made, scenesRoot, {}};
    std::vector<SceneObject*> roots;
    return loader.LoadFile(file, roots);
}
