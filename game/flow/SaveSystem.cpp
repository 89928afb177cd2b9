/*
 * Turns a save record into JSON text and back, and moves that text to and from the data folder.
 * Saving goes from the manager through a SaveData snapshot and ToJson to the file. Loading checks
 * that the file exists, then its size, its text and its members, in that order. Damage to one
 * member costs only that member or entry, while a file that cannot be read as one object fails as
 * a whole and is renamed. Helpers that can fail return a reason as text, with an empty string
 * meaning success.
 */
#include "game/flow/SaveSystem.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/core/Files.h"
#include "engine/core/JsonFile.h"
#include "engine/core/JsonObjectText.h"
#include "engine/core/JsonWriter.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace {
std::string ItemJson(const itemSaveData& s) {
    return JsonObjectText().Add("itemName", s.itemName).Add("gemName", s.gemName).Add("itemGrade", s.itemGrade).str();
}

// The result is finished JSON text, which is why ToJson passes it to AddText and not to Add.
std::string ItemsJson(const std::vector<itemSaveData>& items) {
    std::vector<std::string> a;
    for (const auto& s : items) a.push_back(ItemJson(s));
    return JsonArrayText(a);
}

// Reads the save file's members, each on its own: one bad member costs only itself.
class MemberReader {
public:
    MemberReader(const json& doc, const std::string& file) : doc_(doc), file_(file) {}

    // Puts the quotes around `member`, so callers naming a nested place leave theirs open at both
    // ends: "gemInventory' entry 'ruby" comes out as member 'gemInventory' entry 'ruby'.
    void Warn(const std::string& member, const std::string& what) const {
        Log::Warning(file_ + ": member '" + member + "': " + what);
    }

    // Whole numbers; below 0 reads as 0 where `floorZero`, beyond the 32-bit range stops there.
    std::optional<int32_t> Int(const std::string& member, const json& v, bool floorZero) const {
        if (!v.is_number()) {
            Warn(member, "expected a whole number, found " + JsonTypeName(v) + "; skipped");
            return std::nullopt;
        }
        double d = v.get<double>();
        if (v.is_number_unsigned()) d = static_cast<double>(v.get<unsigned long long>());
        else if (v.is_number_integer()) d = static_cast<double>(v.get<long long>());
        // A number written as 3.0 passes as 3, while 3.5 is skipped and not rounded.
        if (!std::isfinite(d) || std::floor(d) != d) {
            Warn(member, "expected a whole number, found " + JsonText(v) + "; skipped");
            return std::nullopt;
        }
        // Tested before the range, so -5000000000 gives 0 with `floorZero` and -2147483648 without
        // it.
        if (floorZero && d < 0) {
            Warn(member, JsonText(v) + " is below 0; read as 0");
            return 0;
        }
        // A double holds all 32-bit whole numbers exactly, so both limits compare without
        // rounding.
        constexpr double lo = std::numeric_limits<int32_t>::min(), hi = std::numeric_limits<int32_t>::max();
        if (d < lo || d > hi) {
            Warn(member, JsonText(v) + " is out of range; read as " +
                             (d < lo ? std::string("the lowest") : std::string("the highest")) + " value");
            // The clamp has to come before the cast: converting a double outside the target's
            // range is undefined behaviour in C++.
            d = std::clamp(d, lo, hi);
        }
        return static_cast<int32_t>(d);
    }

    // A missing member gives no value and no warning, since optional members are normally left
    // out. The `contains` test must stay ahead of the lookup here and in the other readers,
    // because `[]` on a const json object requires the key to exist.
    std::optional<int32_t> Int(const std::string& member, bool floorZero = true) const {
        if (!doc_.contains(member)) return std::nullopt;
        return Int(member, doc_[member], floorZero);
    }

    std::optional<double> Number(const std::string& member) const {
        if (!doc_.contains(member)) return std::nullopt;
        const json& v = doc_[member];
        if (!v.is_number() || !std::isfinite(v.get<double>())) {
            Warn(member, "expected a number, found " + JsonTypeName(v) + "; skipped");
            return std::nullopt;
        }
        return v.get<double>();
    }

    std::optional<bool> Bool(const std::string& member) const {
        if (!doc_.contains(member)) return std::nullopt;
        if (!doc_[member].is_boolean()) {
            Warn(member, "expected true or false, found " + JsonTypeName(doc_[member]) + "; skipped");
            return std::nullopt;
        }
        return doc_[member].get<bool>();
    }

    std::optional<std::string> Text(const std::string& member) const {
        if (!doc_.contains(member)) return std::nullopt;
        if (!doc_[member].is_string()) {
            Warn(member, "expected a text, found " + JsonTypeName(doc_[member]) + "; skipped");
            return std::nullopt;
        }
        return doc_[member].get<std::string>();
    }

    // Null covers both a missing member and one of the wrong kind; only the latter warns. The
    // pointer refers into the parsed document and is valid only as long as that is.
    const json* Array(const std::string& member) const {
        if (!doc_.contains(member)) return nullptr;
        if (!doc_[member].is_array()) {
            Warn(member, "expected an array, found " + JsonTypeName(doc_[member]) + "; skipped");
            return nullptr;
        }
        return &doc_[member];
    }

    std::vector<std::string> Texts(const std::string& member) const {
        std::vector<std::string> out;
        const json* a = Array(member);
        if (!a) return out;
        for (size_t i = 0; i < a->size(); ++i) {
            if ((*a)[i].is_string()) out.push_back((*a)[i].get<std::string>());
            else Warn(member, "element " + std::to_string(i) + " is not a text; skipped");
        }
        return out;
    }

    // An element that is not an item keeps its place as an empty entry where `keepPlace` (the
    // day's sales line up with the queue), else it is left out.
    std::vector<itemSaveData> Items(const std::string& member, bool keepPlace) const {
        std::vector<itemSaveData> out;
        const json* a = Array(member);
        if (!a) return out;
        for (size_t i = 0; i < a->size(); ++i) {
            const json& e = (*a)[i];
            // Carries one unmatched quote to fit the quoting in Warn and in the log line below:
            // for index 2 the message reads member 'givenItems' element 2.
            const std::string where = member + "' element " + std::to_string(i);
            itemSaveData s;
            bool ok = e.is_object();
            if (ok && e.contains("itemName")) {
                if (e["itemName"].is_string()) s.itemName = e["itemName"].get<std::string>();
                else ok = false;
            }
            if (ok && e.contains("gemName")) {
                // A null gem name counts as no name given and leaves the default; a null item name
                // rejects the element.
                if (e["gemName"].is_string()) s.gemName = e["gemName"].get<std::string>();
                else if (!e["gemName"].is_null()) ok = false;
            }
            if (ok && e.contains("itemGrade")) {
                // A grade of -1 is read as 0 and the item survives, but a grade of 2.5 or a text
                // rejects the whole element.
                auto grade = Int(where + ", 'itemGrade", e["itemGrade"], true);
                if (grade) s.itemGrade = *grade;
                else ok = false;
            }
            if (!ok) {
                Log::Warning(file_ + ": member '" + where + " is not a saved item (" + JsonText(e) + "); " +
                             (keepPlace ? "kept as no sale" : "skipped"));
                // With [A, 7, B] the result is A, an empty entry, B, so B stays at index 2.
                // Without `keepPlace` B would move to index 1.
                if (keepPlace) out.push_back({});
                continue;
            }
            out.push_back(std::move(s));
        }
        return out;
    }

    std::map<std::string, int32_t> Counts(const std::string& member) const {
        std::map<std::string, int32_t> out;
        if (!doc_.contains(member)) return out;
        const json& o = doc_[member];
        if (!o.is_object()) {
            Warn(member, "expected an object of counts, found " + JsonTypeName(o) + "; skipped");
            return out;
        }
        // A bad count drops only its own entry, and a negative one is stored as 0.
        for (auto it = o.begin(); it != o.end(); ++it)
            if (auto n = Int(member + "' entry '" + it.key(), it.value(), true)) out[it.key()] = *n;
        return out;
    }

private:
    // Both are references, so the document and the file name must outlive the reader. FromJson
    // holds them for as long as it uses one.
    const json& doc_;
    const std::string& file_;
};
}  // namespace

std::string SaveSystem::SavePath() { return DataFolder::path() + "/manager.json"; }

bool SaveSystem::SaveExists() {
    // With no data folder SavePath would give "/manager.json" at the root of the file system, so
    // the empty path is ruled out first.
    return !DataFolder::path().empty() && IsRegularFile(SavePath());
}

std::string SaveSystem::ToJson(const SaveData& d) {
    JsonObjectText o;
    o.Add("currency", d.currency);
    o.AddText("inventorySaveData", ItemsJson(d.inventorySaveData));
    o.Add("customerQueue", d.customerQueue);
    o.AddText("givenItems", ItemsJson(d.givenItems));
    o.Add("queueIndex", d.queueIndex);
    // From here on a member is written only if it holds something. An optional set to 0 or false
    // is still written, since the test is whether it has a value; maps and lists are left out when
    // empty.
    if (d.dayCount) o.Add("dayCount", *d.dayCount);
    if (d.reputation) o.Add("reputation", *d.reputation);
    if (!d.gemInventory.empty()) o.Add("gemInventory", d.gemInventory);
    if (!d.materialsInventory.empty()) o.Add("materialsInventory", d.materialsInventory);
    if (d.itemType) o.Add("itemType", *d.itemType);
    if (d.itemScore) o.Add("itemScore", *d.itemScore);
    if (d.pickedKind) o.Add("pickedKind", *d.pickedKind);
    if (d.scene) o.Add("scene", *d.scene);
    if (d.consent) o.Add("consent", *d.consent);
    if (d.tracking) o.Add("tracking", *d.tracking);
    if (!d.season.empty()) o.Add("season", d.season);
    if (d.bestSaleItem) o.Add("bestSaleItem", *d.bestSaleItem);
    if (d.notebook) o.Add("notebook", d.notebook->ToJson());
    if (!d.introducedToday.empty()) o.Add("introducedToday", d.introducedToday);
    return o.str();
}

std::string SaveSystem::FromJson(const std::string& text, const std::string& file, SaveData& out) {
    json doc;
    if (auto why = ParseJson(text, file, doc); !why.empty()) return why;
    if (!doc.is_object()) return file + ": expected one object, found " + JsonTypeName(doc);
    const MemberReader r(doc, file);
    // Filled separately and moved into `out` at the end, so a text that fails to parse leaves the
    // caller's record untouched. The object {} is accepted and gives a record of defaults.
    SaveData d;
    d.currency = r.Int("currency").value_or(0);
    d.inventorySaveData = r.Items("inventorySaveData", false);
    d.customerQueue = r.Texts("customerQueue");
    // Keeps places, unlike the inventory above, because an entry's position tells which customer
    // it belongs to.
    d.givenItems = r.Items("givenItems", true);
    d.queueIndex = r.Int("queueIndex").value_or(0);
    d.dayCount = r.Int("dayCount");
    d.reputation = r.Number("reputation");
    d.gemInventory = r.Counts("gemInventory");
    d.materialsInventory = r.Counts("materialsInventory");
    d.itemType = r.Text("itemType");
    // The one whole-number member that may be negative: a score of -4 loads as -4.
    d.itemScore = r.Int("itemScore", false);
    d.pickedKind = r.Text("pickedKind");
    d.scene = r.Text("scene");
    d.consent = r.Bool("consent");
    d.tracking = r.Bool("tracking");
    d.season = r.Counts("season");
    d.bestSaleItem = r.Text("bestSaleItem");
    if (doc.contains("notebook"))
        d.notebook = Notebook::FromJson(doc["notebook"], [&](const std::string& why) { r.Warn("notebook", why); });
    d.introducedToday = r.Texts("introducedToday");
    out = std::move(d);
    return {};
}

bool SaveSystem::SaveGame(const GameManager& manager) { return Write(SaveData(manager)); }

bool SaveSystem::Write(const SaveData& data) {
    const std::string path = SavePath();
    // Checked before writing for the same reason as in SaveExists: the path built above would
    // otherwise point at the root.
    if (DataFolder::path().empty()) {
        Log::Error("Failed to save game: no data folder to save into");
        return false;
    }
    if (auto why = WriteFileAtomically(path, ToJson(data)); !why.empty()) {
        Log::Error("Failed to save game: " + why);
        return false;
    }
    Log::Info("Game saved successfully to " + path);
    return true;
}

std::optional<SaveData> SaveSystem::LoadGame() {
    const std::string path = SavePath();
    // A missing file ends here with nothing renamed; only a file that exists but fails to load is
    // set aside.
    if (!SaveExists()) {
        Log::Error("Save file not found in " + path);
        return std::nullopt;
    }
    std::string text;
    std::string why;
    // A save is a few hundred bytes; anything this size is not one and is not read into memory.
    constexpr std::uint64_t kMostBytes = 4u << 20;
    // The limit is 4,194,304 bytes, and a file of exactly that size is still read. If the size
    // cannot be found, the read goes ahead and reports its own failure. Each later step runs only
    // while `why` is empty, so the first reason is the one logged.
    if (const auto size = FileSize(path); size && *size > kMostBytes)
        why = path + ": " + std::to_string(*size) + " bytes is too large for a save file";
    if (why.empty()) why = ReadTextFile(path, text);
    SaveData data;
    if (why.empty()) why = FromJson(text, path, data);
    if (!why.empty()) {
        // Skipped members do not lead here, as FromJson still succeeds with them. After the rename
        // SaveExists finds no save; if the rename fails, the file stays and the next load tries it
        // again.
        Log::Error("Failed to load game: " + why);
        // Kept for a look later, out of the way of the next start.
        if (!RenamePath(path, path + ".bad"))
            Log::Warning("Could not set the damaged save aside as " + path + ".bad: " + std::strerror(errno));
        else Log::Warning("The damaged save was kept as " + path + ".bad; the game starts afresh");
        return std::nullopt;
    }
    return data;
}
