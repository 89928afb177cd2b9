/*
 * Reads the services' settings from JSON, strictly and as a whole. Load finds the file, LoadFile
 * parses it and Read checks it, using Section to find the two groups and Text and Flag for their
 * values. One bad value rejects the entire file, so the result is either all of its values over
 * the defaults or the defaults alone.
 */
#include "engine/services/ServiceSettings.h"

#include <cmath>

#include "engine/core/ContentLibrary.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/FilePath.h"
#include "engine/core/JsonFile.h"
#include "engine/core/Log.h"

namespace {
using nlohmann::json;

// An absent section is no error: `out` stays null, and Text and Flag then leave their targets
// alone. A section that is present but null is an error.
std::string Section(const json& j, const char* name, const std::string& file, const json*& out) {
    out = nullptr;
    // The const operator[] must not be asked for an absent key, so contains comes first here and
    // in the helpers below.
    if (!j.contains(name)) return {};
    if (!j[name].is_object())
        return file + ", field '" + name + "': expected an object, found " + JsonTypeName(j[name]);
    out = &j[name];
    return {};
}

// `v` changes only when the key is present and holds a text, so the default survives otherwise.
std::string Text(const json* s, const char* section, const char* key, const std::string& file, std::string& v) {
    if (!s || !s->contains(key)) return {};
    if (!(*s)[key].is_string()) return file + ", field '" + section + "." + key + "': expected a text";
    v = (*s)[key].get<std::string>();
    return {};
}

std::string Flag(const json* s, const char* section, const char* key, const std::string& file, bool& v) {
    if (!s || !s->contains(key)) return {};
    if (!(*s)[key].is_boolean()) return file + ", field '" + section + "." + key + "': expected true or false";
    v = (*s)[key].get<bool>();
    return {};
}
}  // namespace

std::string ServiceSettings::Read(const json& j, const std::string& file, ServiceSettings& out) {
    if (!j.is_object()) return file + ": expected an object, found " + JsonTypeName(j);
    // Only top-level names are checked, so a misspelt key inside a section passes unnoticed.
    // "comment" is accepted and its value ignored.
    for (auto it = j.begin(); it != j.end(); ++it)
        if (it.key() != "analytics" && it.key() != "advertising" && it.key() != "comment")
            return file + ": unknown field '" + it.key() + "'";
    // Works on a copy, so an error halfway leaves `out` untouched.
    ServiceSettings s = out;
    const json* an = nullptr;
    const json* ad = nullptr;
    if (auto e = Section(j, "analytics", file, an); !e.empty()) return e;
    if (auto e = Section(j, "advertising", file, ad); !e.empty()) return e;
    // The list is built in full before the loop starts: all eight reads run in order, and the
    // first error in that order is returned.
    for (auto e : {Text(an, "analytics", "environment", file, s.analytics.environment),
                   Text(an, "analytics", "collectorUrl", file, s.analytics.collectorUrl),
                   Flag(an, "analytics", "failInitialization", file, s.analytics.failInitialization),
                   Text(ad, "advertising", "gameId", file, s.advertising.gameId),
                   Flag(ad, "advertising", "testMode", file, s.advertising.testMode),
                   Text(ad, "advertising", "rewardedPlacement", file, s.advertising.rewardedPlacement),
                   Text(ad, "advertising", "prefab", file, s.advertising.prefab),
                   Flag(ad, "advertising", "failLoading", file, s.advertising.failLoading)})
        if (!e.empty()) return e;
    if (ad && ad->contains("seconds")) {
        const json& v = (*ad)["seconds"];
        // Both ends are allowed: 0 and 600 pass, -1 and 601 do not.
        if (!v.is_number() || !std::isfinite(v.get<double>()) || v.get<double>() < 0 || v.get<double>() > 600)
            return file + ", field 'advertising.seconds': expected a number of seconds from 0 to 600";
        s.advertising.seconds = v.get<float>();
    }
    out = std::move(s);
    return {};
}

ServiceSettings ServiceSettings::LoadFile(const std::string& file) {
    ServiceSettings s;
    json doc;
    std::string err = ReadJsonFile(file, doc);
    if (err.empty()) err = Read(doc, file, s);
    // Read left `s` alone on failure, so it still holds the defaults.
    if (!err.empty()) Log::Warning(err + "; the services use their defaults");
    return s;
}

ServiceSettings ServiceSettings::Load() {
    return LoadFile(JoinPath(ContentLibrary::Instance().root(), "settings", "services.json"));
}
