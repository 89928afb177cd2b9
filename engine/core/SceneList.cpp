/*
 * Reads the list of scene files and the names each one goes by, and looks entries up by name. Load
 * checks the whole document while filling a local list and stores it only at the end. It returns
 * an empty text on success and otherwise a message saying where the problem is. The old entries
 * are cleared first, so a failed load leaves the list empty.
 */
#include "engine/core/SceneList.h"

#include <set>

#include "engine/core/JsonFile.h"

std::string SceneList::Load(const std::string& file) {
    entries_.clear();
    nlohmann::json doc;
    auto err = ReadJsonFile(file, doc);
    if (!err.empty()) return err;
    const std::string where = file;
    if (!doc.is_object() || !doc.contains("scenes") || !doc["scenes"].is_array())
        return where + ": expected {\"scenes\": [...]}";
    std::set<std::string> seen;
    std::vector<SceneEntry> out;
    for (size_t i = 0; i < doc["scenes"].size(); ++i) {
        const auto& s = doc["scenes"][i];
        const std::string at = where + ": scene " + std::to_string(i);
        if (!s.is_object()) return at + ": expected an object";
        // The type is tested before get, which throws on a mismatch, and the emptiness test lets
        // front() be used below.
        if (!s.contains("file") || !s["file"].is_string() || s["file"].get<std::string>().empty())
            return at + ": field 'file' must be a file name";
        if (!s.contains("names") || !s["names"].is_array() || s["names"].empty())
            return at + ": field 'names' must list at least one name";
        SceneEntry e;
        e.file = s["file"].get<std::string>();
        if (e.file.find("..") != std::string::npos || e.file.front() == '/')
            return at + ": field 'file' leaves the scenes folder";
        for (const auto& n : s["names"]) {
            if (!n.is_string() || n.get<std::string>().empty())
                return at + ": field 'names' holds something that is not a name";
            const auto name = n.get<std::string>();
            // `seen` spans all scenes, so a name leads to one entry only.
            if (!seen.insert(name).second) return at + ": the name '" + name + "' is used twice";
            e.names.push_back(name);
        }
        out.push_back(std::move(e));
    }
    if (out.empty()) return where + ": lists no scenes";
    entries_ = std::move(out);
    return {};
}

// The match is exact. The pointer leads into entries_, so the next Load makes it invalid.
const SceneEntry* SceneList::Find(const std::string& name) const {
    for (const auto& e : entries_)
        for (const auto& n : e.names)
            if (n == name) return &e;
    return nullptr;
}
