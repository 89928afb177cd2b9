/*
 * Reads and writes text lines whose English list is the object itself, with the other languages in
 * a map beside it. Read fills a local value through Set and moves it to the caller's only after
 * the last check, so a failed read leaves the target untouched. Write mirrors the two accepted
 * forms.
 */
#include "game/content/LocalLines.h"

#include "engine/core/Log.h"

namespace {
constexpr const char* kEnglish = "en";

std::string ReadList(const json& j, std::vector<std::string>& out, const FieldContext& ctx) {
    return FieldCodec<std::vector<std::string>>::Read(j, out, ctx);
}
}  // namespace

const std::vector<std::string>& LocalLines::In(const std::string& language) const {
    // English is never stored in the map, so asking for "en" ends at the fallback too. The result
    // refers into this object and lives no longer than it.
    const auto it = others_.find(language);
    return it == others_.end() ? *this : it->second;
}

void LocalLines::Set(const std::string& language, std::vector<std::string> lines) {
    // The cast assigns the base list alone. A plain assignment to *this would build a new
    // LocalLines from the list and wipe others_, losing a "de" list set before "en".
    if (language == kEnglish) static_cast<std::vector<std::string>&>(*this) = std::move(lines);
    else others_[language] = std::move(lines);
}

std::string FieldCodec<LocalLines>::Read(const json& j, LocalLines& v, const FieldContext& ctx) {
    LocalLines out;
    if (j.is_array()) {
        std::vector<std::string> english;
        if (auto err = ReadList(j, english, ctx); !err.empty()) return err;
        out.Set(kEnglish, std::move(english));
    } else if (j.is_object()) {
        if (!j.contains(kEnglish)) return std::string("needs the lines in \"") + kEnglish + "\" (a list)";
        for (auto it = j.begin(); it != j.end(); ++it) {
            std::vector<std::string> lines;
            if (auto err = ReadList(it.value(), lines, ctx); !err.empty()) return "\"" + it.key() + "\": " + err;
            for (size_t i = 0; i < lines.size(); ++i)
                if (lines[i].empty()) return "\"" + it.key() + "\" line " + std::to_string(i) + " is empty";
            out.Set(it.key(), std::move(lines));
        }
        // Lines are said in order and stories are picked by position, so a translation must
        // match the English line for line.
        for (const auto& [language, lines] : out.others())
            if (lines.size() != out.size())
                return "\"" + language + "\" has " + std::to_string(lines.size()) + " lines, \"" + kEnglish + "\" " +
                       std::to_string(out.size());
    } else {
        return "expected a list, or the lines by language ({\"en\": [...], \"de\": [...]}), found " + JsonTypeName(j);
    }
    // An empty English list leaves nothing to translate, so it gives no warning.
    if (!out.empty())
        for (const char* language : kContentLanguages)
            if (!out.others().count(language))
                Log::Warning(ctx.Where() + ": no \"" + language + "\" lines; the English is shown instead");
    v = std::move(out);
    return {};
}

json FieldCodec<LocalLines>::Write(const LocalLines& v) {
    const json english = FieldCodec<std::vector<std::string>>::Write(v);
    // With English alone the plain list is written, even if the record was read as an object
    // holding just "en".
    if (v.others().empty()) return english;
    json o = json::object();
    o[kEnglish] = english;
    for (const auto& [language, lines] : v.others()) o[language] = FieldCodec<std::vector<std::string>>::Write(lines);
    return o;
}
