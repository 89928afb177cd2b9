/*
 * Finds content records by kind and name, reads each from its file on first use and hands out the
 * same shared instance afterwards. A kind brings its folder, extensions and loader; JSON kinds
 * share one loader that reaches the record type through a class record and function pointers. Find
 * goes from the cache to the name check, the file search and the loader, then fills both the cache
 * and the reverse map behind NameOf. Those two must be emptied together.
 */
#include "engine/core/ContentLibrary.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/FilePath.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/PointerSort.h"

ContentLibrary& ContentLibrary::Instance() {
    if (Engine* e = Engine::TryCurrent()) return e->content();
    static ContentLibrary detached;  // a test of the library alone
    return detached;
}

void ContentLibrary::SetRoot(std::string assetRoot) {
    // Records read under the old root would otherwise still be returned for the new one. Setting
    // the same root again keeps them.
    if (assetRoot != root_) Clear();
    root_ = std::move(assetRoot);
}

void ContentLibrary::RegisterKind(std::string kind, std::string folder, std::vector<std::string> extensions,
                                  Loader loader) {
    // Registering a kind a second time replaces its folder, extensions and loader but keeps the
    // records already loaded.
    Kind& k = kinds_[kind];
    k.folder = std::move(folder);
    k.extensions = std::move(extensions);
    k.loader = std::move(loader);
}

void ContentLibrary::RegisterJsonRecords(std::string kind, std::string folder, JsonRecords records) {
    RegisterKind(kind, std::move(folder), {".json"},
                 [kind, records](const std::string& file, const std::string& name,
                                 std::string& error) -> std::shared_ptr<const void> {
                     json doc;
                     error = ReadJsonFile(file, doc);
                     if (!error.empty()) return nullptr;
                     std::shared_ptr<void> record = records.make();
                     FieldContext ctx;
                     ctx.file = file;
                     ctx.object = kind + ":" + name;
                     error = records.info->ReadFields(record.get(), doc, ctx);
                     if (!error.empty()) return nullptr;
                     if (records.validate) {
                         std::string why = records.validate(record.get());
                         if (!why.empty()) {
                             error = ctx.Error(why);
                             return nullptr;
                         }
                     }
                     return record;
                 });
}

std::string ContentLibrary::FileOf(const Kind& k, const std::string& name) const {
    // The first extension that has a file wins: with .png before .jpg, a folder holding both x.png
    // and x.jpg gives x.png.
    for (const auto& ext : k.extensions) {
        auto p = JoinPath(root_, k.folder, name + ext);
        if (IsRegularFile(p)) return p;
    }
    return {};
}

namespace {
// Record names are paths inside their folder: no way out of it.
bool SafeName(const std::string& name) {
    if (name.empty() || name.front() == '/' || name.find('\\') != std::string::npos) return false;
    if (HasPathPart(name, "..") || HasPathPart(name, ".")) return false;
    // A C file call would end the path at an embedded NUL and open something other than the name
    // that was checked.
    return name.find('\0') == std::string::npos;
}
}  // namespace

std::shared_ptr<const void> ContentLibrary::Find(const std::string& kind, const std::string& name, std::string& error) {
    auto kit = kinds_.find(kind);
    if (kit == kinds_.end()) {
        error = "unknown content kind '" + kind + "'";
        return nullptr;
    }
    Kind& k = kit->second;
    // The cache can be asked before the name check, since a name gets into it only after passing
    // that check.
    if (auto it = k.loaded.find(name); it != k.loaded.end()) return it->second;
    if (!SafeName(name)) {
        error = "bad " + kind + " name '" + name + "'";
        return nullptr;
    }
    const auto file = FileOf(k, name);
    if (file.empty()) {
        error = "no " + kind + " named '" + name + "' (looked in " + JoinPath(root_, k.folder) + ")";
        return nullptr;
    }
    const std::string key = kind + ":" + name;
    // A loader may call Find for other records. If a:x needs a:y and a:y needs a:x, loading_ holds
    // both keys when a:x is asked for again, and that call fails instead of recursing without end.
    if (std::find(loading_.begin(), loading_.end(), key) != loading_.end()) {
        error = key + " refers to itself";
        return nullptr;
    }
    loading_.push_back(key);
    auto record = k.loader(file, name, error);
    loading_.pop_back();
    if (!record) {
        if (error.empty()) error = file + ": could not be loaded";
        return nullptr;
    }
    // The record decides success, so any text the loader left beside a good record is dropped.
    error.clear();
    names_[record.get()] = name;
    k.loaded[name] = record;
    return record;
}

std::vector<std::string> ContentLibrary::Names(const std::string& kind) const {
    std::vector<std::string> out;
    auto kit = kinds_.find(kind);
    if (kit == kinds_.end()) return out;
    const Kind& k = kit->second;
    const auto dir = JoinPath(root_, k.folder);
    if (!IsDirectory(dir)) return out;
    // A link could lead out of the folder, so the walk neither follows nor lists links; the
    // shipped content has none. Names are read off the walk's relative paths: resolving each on
    // the file system costs a look-up per part, which is slow in a browser's file system.
    for (const auto& file : FilesUnder(dir)) {
        const std::string_view ext = FileExtension(file);
        if (std::find(k.extensions.begin(), k.extensions.end(), ext) == k.extensions.end()) continue;
        // Drops the extension but keeps the folders: fire/red.json gives the name fire/red.
        auto rel = file.substr(0, file.size() - ext.size());
        if (!SafeName(rel)) continue;
        // A name present under two extensions is listed once; FileOf decides which file it stands
        // for.
        if (std::find(out.begin(), out.end(), rel) == out.end()) out.push_back(rel);
    }
    SortValues(out);
    return out;
}

std::string ContentLibrary::NameOf(const void* record) const {
    auto it = names_.find(record);
    return it == names_.end() ? std::string() : it->second;
}

std::vector<std::string> ContentLibrary::LoadEverything() {
    std::vector<std::string> errors;
    std::vector<std::string> kinds;
    for (const auto& [kind, k] : kinds_) kinds.push_back(kind);
    // The map has no fixed order; sorting keeps the order of the errors the same from run to run.
    SortValues(kinds);
    for (const auto& kind : kinds) {
        for (const auto& name : Names(kind)) {
            std::string error;
            if (!Find(kind, name, error)) errors.push_back(error);
        }
    }
    return errors;
}

void ContentLibrary::Forget(const std::string& kind, const std::string& name) {
    auto kit = kinds_.find(kind);
    if (kit == kinds_.end()) return;
    auto it = kit->second.loaded.find(name);
    if (it == kit->second.loaded.end()) return;
    // Goes before the erase below, which may free the record whose address is the key here.
    names_.erase(it->second.get());
    kit->second.loaded.erase(it);
}

void ContentLibrary::Clear() {
    // Only the library's own references go. A record still held elsewhere stays valid, but NameOf
    // no longer knows it.
    for (auto& [kind, k] : kinds_) k.loaded.clear();
    names_.clear();
}
