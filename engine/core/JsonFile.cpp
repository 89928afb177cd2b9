#include "engine/core/JsonFile.h"

#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

#include "engine/core/FilePath.h"
#include "engine/core/Files.h"
#include "engine/core/JsonQuickRead.h"
#include "engine/core/Time.h"

namespace {
// nlohmann's parser is iterative, but destroying a deeply nested value recurses; refuse depth
// that could exhaust the stack before building it.
constexpr int kMaxDepth = 512;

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
            if (++depth > kMaxDepth) return true;
        } else if (c == ']' || c == '}') --depth;
    }
    return false;
}
// The one reader of the program: builds the value and keeps the parser's message when the
// text is not JSON (the browser build cannot catch the library's exceptions).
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
}  // namespace

namespace {
// Everything an open file gives; false when it stopped on an error rather than at the end.
bool ReadAll(std::FILE* in, std::string& text) {
    char chunk[16384];
    size_t n = 0;
    while ((n = std::fread(chunk, 1, sizeof chunk, in)) > 0) text.append(chunk, n);
    return std::ferror(in) == 0;
}
}  // namespace

std::string ReadTextFile(const std::string& file, std::string& out) {
    if (!IsRegularFile(file)) return file + ": no such file";
    std::FILE* in = std::fopen(file.c_str(), "rb");
    if (!in) return file + ": cannot be opened";
    std::string text;
    const bool bad = !ReadAll(in, text);
    std::fclose(in);
    if (bad) return file + ": cannot be read";
    out = std::move(text);
    return {};
}

std::optional<std::string> ReadWholeFile(const std::string& file) {
    std::FILE* in = std::fopen(file.c_str(), "rb");
    if (!in) return std::nullopt;
    std::string text;
    ReadAll(in, text);  // as far as it can be read
    std::fclose(in);
    return text;
}

namespace {
WriteResult WriteWith(const std::string& file, const std::string& contents, const char* mode) {
    std::FILE* f = std::fopen(file.c_str(), mode);
    if (!f) return WriteResult::NotOpened;
    const bool written = std::fwrite(contents.data(), 1, contents.size(), f) == contents.size();
    return std::fclose(f) == 0 && written ? WriteResult::Written : WriteResult::Failed;
}
}  // namespace

WriteResult WriteWholeFile(const std::string& file, const std::string& contents) {
    return WriteWith(file, contents, "wb");
}

WriteResult AppendToFile(const std::string& file, const std::string& contents) {
    return WriteWith(file, contents, "ab");
}

std::string ParseJson(const std::string& text, const std::string& name, nlohmann::json& out) {
    // Most of the game's files are plain JSON the quick reader takes (it takes no text nested
    // deeper than the limit below); it leaves the rest, and every error worded as before, to
    // nlohmann's.
    if (QuickParseJson(text, out)) return {};
    if (TooDeep(text)) return name + ": nested deeper than " + std::to_string(kMaxDepth) + " levels";
    nlohmann::json doc;
    DomReader reader(doc);
    if (!nlohmann::json::sax_parse(text, &reader, nlohmann::json::input_format_t::json, /*strict=*/true))
        return name + ": " + (reader.message.empty() ? std::string("not valid JSON") : reader.message);
    out = std::move(doc);
    return {};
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
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) return fail("cannot be written", false);
    size_t done = 0;
    while (done < contents.size()) {
        const ssize_t n = ::write(fd, contents.data() + done, contents.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ::close(fd);
            return fail("write failed", true);
        }
        done += static_cast<size_t>(n);
    }
    // A run's scratch folder is thrown away after it: flushing it only waits for the disk.
    const bool durable = !DataFolder::scratch() || !DataFolder::Holds(file);
    if (durable && ::fsync(fd) != 0) {
        ::close(fd);
        return fail("could not be flushed to disk", true);
    }
    ::close(fd);
    if (!DataFolder::refusal().empty() && DataFolder::Holds(file)) return fail(DataFolder::refusal(), true);
    if (std::rename(tmp.c_str(), file.c_str()) != 0) return fail("could not replace the old file", true);
    // The rename lives in the folder: until the folder is on disk too, a power cut may bring
    // back the old name (or none).
    const std::string folder = parent.empty() ? std::string(".") : parent;
    const int dir = durable ? ::open(folder.c_str(), O_RDONLY | O_DIRECTORY) : -1;
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    DataFolder::Written(file);
    return {};
}
