#pragma once
// Lines a customer says or a paper prints, in each language the content gives them. A record
// may write a field as a plain list (English, the older form) or as {"en": [...], "de": [...]}.
// The English lines are the list itself, so code that only wants English reads it as before.
#include <map>
#include <string>
#include <vector>

#include "engine/core/FieldCodec.h"

class LocalLines : public std::vector<std::string> {
public:
    using std::vector<std::string>::vector;
    LocalLines() = default;
    LocalLines(std::vector<std::string> english) : std::vector<std::string>(std::move(english)) {}

    // The lines in `language`; the English when the record has none in it.
    const std::vector<std::string>& In(const std::string& language) const;
    // The languages besides English, by code; each list as long as the English one.
    const std::map<std::string, std::vector<std::string>>& others() const { return others_; }
    void Set(const std::string& language, std::vector<std::string> lines);

private:
    std::map<std::string, std::vector<std::string>> others_;
};

// The languages every field of the content should carry besides English; a field without one
// still loads (the English stands in) and the loader warns, naming the file and the field.
inline constexpr const char* kContentLanguages[] = {"de"};

template <>
struct FieldCodec<LocalLines> {
    static std::string Read(const json& j, LocalLines& v, const FieldContext& ctx);
    static json Write(const LocalLines& v);
    static void Remap(LocalLines&, const RemapTable&) {}
};
