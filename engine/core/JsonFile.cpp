#include "engine/core/JsonFile.h"

#include "engine/core/FilePath.h"
#include "engine/core/Files.h"
#include "engine/core/JsonReader.h"
#include "engine/core/Time.h"

namespace {
// Destroying a deeply nested value recurses; refuse depth that could exhaust the stack before
// building it.
bool TooDeep(const std::string& text) {
    int depth = 0;
    bool inString = false, escape = false;
    for (char c : text) {
        if (inString) {
            if (escape) escape = false;
            else if (c == '\\') escape = true;
            else if (c == '"') inString = false;
            continue;
        }
        if (c == '"') inString = true;
        else if (c == '[' || c == '{') {
            if (++depth > kJsonMaxDepth) return true;
        } else if (c == ']' || c == '}') --depth;
    }
    return false;
}

#ifndef __EMSCRIPTEN__
// The desktop words a fault with nlohmann's own reader, which our reader's words are held to
// (the browser build carries ours alone).
class DomReader {
public:
    using json = nlohmann::json;
    explicit DomReader(json& out) : dom_(out, /*allow_exceptions=*/false) {}
    bool null() { return dom_.null(); }
    bool boolean(bool v) { return dom_.boolean(v); }
    bool number_integer(json::number_integer_t v) { return dom_.number_integer(v); }
    bool number_unsigned(json::number_unsigned_t v) { return dom_.number_unsigned(v); }
    bool number_float(json::number_float_t v, const json::string_t& s) { return dom_.number_float(v, s); }
    bool string(json::string_t& v) { return dom_.string(v); }
    bool binary(json::binary_t& v) { return dom_.binary(v); }
    bool start_object(std::size_t n) { return dom_.start_object(n); }
    bool key(json::string_t& v) { return dom_.key(v); }
    bool end_object() { return dom_.end_object(); }
    bool start_array(std::size_t n) { return dom_.start_array(n); }
    bool end_array() { return dom_.end_array(); }
    template <class Exception>
    bool parse_error(std::size_t, const std::string&, const Exception& ex) {
        message = ex.what();
        if (auto p = message.find("] "); p != std::string::npos) message = message.substr(p + 2);
        return false;
    }
    std::string message;

private:
    nlohmann::detail::json_sax_dom_parser<json> dom_;
};

std::string LibraryMessage(const std::string& text) {
    nlohmann::json doc;
    DomReader reader(doc);
    if (nlohmann::json::sax_parse(text, &reader, nlohmann::json::input_format_t::json, /*strict=*/true))
        return {};
    return reader.message.empty() ? std::string("not valid JSON") : reader.message;
}
#endif
}  // namespace

std::string ReadTextFile(const std::string& file, std::string& out) {
    if (!IsRegularFile(file)) return file + ": no such file";
    bool complete = true;
    std::optional<std::string> text = ReadFileBytes(file, &complete);
    if (!text) return file + ": cannot be opened";
    if (!complete) return file + ": cannot be read";
    out = std::move(*text);
    return {};
}

std::optional<std::string> ReadWholeFile(const std::string& file) { return ReadFileBytes(file); }

WriteResult WriteWholeFile(const std::string& file, const std::string& contents) {
    return WriteFileBytes(file, contents, false);
}

WriteResult AppendToFile(const std::string& file, const std::string& contents) {
    return WriteFileBytes(file, contents, true);
}

std::string ParseJson(const std::string& text, const std::string& name, nlohmann::json& out) {
    std::string why;
    if (ReadJson(text, out, &why)) return {};
    if (why.empty() || TooDeep(text))
        return name + ": nested deeper than " + std::to_string(kJsonMaxDepth) + " levels";
#ifndef __EMSCRIPTEN__
    if (std::string library = LibraryMessage(text); !library.empty()) why = std::move(library);
#endif
    return name + ": " + why;
}

std::string ReadJsonFile(const std::string& file, nlohmann::json& out) {
    std::string text;
    auto err = ReadTextFile(file, text);
    if (!err.empty()) return err;
    return ParseJson(text, file, out);
}

std::string WriteFileAtomically(const std::string& file, const std::string& contents) {
    const std::string parent = ParentPath(file);
    if (!parent.empty()) MakeFolders(parent);
    const std::string tmp = file + ".tmp";
    // The old file stays whatever fails; a file of the data folder tells its storage's listeners.
    const auto fail = [&](const std::string& why, bool removeTmp) {
        if (removeTmp) RemovePath(tmp);
        if (DataFolder::Holds(file)) DataFolder::Refused(why);
        return file + ": " + why;
    };
    // A run's scratch folder is thrown away after it: flushing it only waits for the disk.
    const bool durable = !DataFolder::scratch() || !DataFolder::Holds(file);
    std::string why;
    if (const WriteResult r = WriteFileFlushed(tmp, contents, durable, why); r != WriteResult::Written)
        return fail(why, r == WriteResult::Failed);
    if (!DataFolder::refusal().empty() && DataFolder::Holds(file)) return fail(DataFolder::refusal(), true);
    if (!RenamePath(tmp, file)) return fail("could not replace the old file", true);
    // The rename lives in the folder: until the folder is on disk too, a power cut may bring
    // back the old name (or none).
    if (durable) FlushFolder(parent.empty() ? std::string(".") : parent);
    DataFolder::Written(file);
    return {};
}
