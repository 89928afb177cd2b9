/*
 * Cuts, joins and tidies paths purely as text, without asking the file system whether anything
 * exists. The stem and extension functions first cut down to the file name and then share one rule
 * for where an extension starts, so stem plus extension gives the name back. A string_view result
 * can point into the caller's text, which must outlive it.
 */
#include "engine/core/FilePath.h"

#include <vector>

std::string JoinPath(std::string_view a, std::string_view b) {
    if (!b.empty() && b.front() == '/') return std::string(b);
    std::string out(a);
    // An empty `b` still gets the '/': "a" and "" give "a/".
    if (!out.empty() && out.back() != '/') out += '/';
    out += b;
    return out;
}

std::string JoinPath(std::string_view a, std::string_view b, std::string_view c) { return JoinPath(JoinPath(a, b), c); }
std::string JoinPath(const std::string& a, const char* b) { return JoinPath(std::string_view(a), std::string_view(b)); }
std::string JoinPath(const std::string& a, const std::string& b) {
    return JoinPath(std::string_view(a), std::string_view(b));
}
std::string JoinPath(const std::string& a, const char* b, const char* c) {
    return JoinPath(std::string_view(a), std::string_view(b), std::string_view(c));
}

std::string_view FileName(std::string_view path) {
    const size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

namespace {
// Where the extension starts in a file name, or npos; "." and ".." have none.
size_t ExtensionAt(std::string_view name) {
    if (name == "." || name == "..") return std::string_view::npos;
    const size_t dot = name.rfind('.');
    // With no dot, rfind's npos passes straight through. "a.tar.gz" gives 5, so its extension is
    // ".gz".
    return dot == 0 ? std::string_view::npos : dot;
}
}  // namespace

std::string_view FileStem(std::string_view path) {
    const std::string_view name = FileName(path);
    const size_t dot = ExtensionAt(name);
    return dot == std::string_view::npos ? name : name.substr(0, dot);
}

std::string_view FileExtension(std::string_view path) {
    const std::string_view name = FileName(path);
    const size_t dot = ExtensionAt(name);
    return dot == std::string_view::npos ? std::string_view() : name.substr(dot);
}

std::string ParentPath(std::string_view path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string_view::npos) return {};
    // Backs over a run of '/'s, so "a//b" gives "a"; reaching 0 means the parent is the root.
    size_t end = slash;
    while (end > 0 && path[end - 1] == '/') --end;
    if (end == 0) return "/";
    return std::string(path.substr(0, end));
}

// Keeps the surviving parts as a stack: a name is pushed, and ".." takes the last name off, so
// "a/./b/../c" gives "a/c". Links are not looked up.
std::string LexicallyNormal(std::string_view path) {
    if (path.empty()) return {};
    const bool absolute = path.front() == '/';
    std::vector<std::string_view> parts;
    bool endsInFolder = false;  // the last part read was ".", ".." or empty: a folder, so a '/' follows
    size_t i = 0;
    // `<=` allows a last round after a trailing '/': "a/" is read again at i = 2, where the empty
    // part marks a folder.
    while (i <= path.size()) {
        size_t j = path.find('/', i);
        if (j == std::string_view::npos) j = path.size();
        const std::string_view part = path.substr(i, j - i);
        i = j + 1;
        if (part.empty()) {
            // Doubled '/'s count once; one at the end marks a folder.
            if (j == path.size() && !parts.empty()) endsInFolder = true;
            continue;
        }
        if (part == ".") {
            endsInFolder = true;
        } else if (part == "..") {
            // A ".." already kept cannot be cancelled by another, so "../.." stays whole.
            if (!parts.empty() && parts.back() != "..") {
                parts.pop_back();
                endsInFolder = true;
            } else if (absolute) {
                endsInFolder = true;  // nothing above the root
            } else {
                parts.push_back(part);
                endsInFolder = false;  // a path ending in ".." keeps no '/' after it
            }
        } else {
            parts.push_back(part);
            endsInFolder = false;
        }
    }
    std::string out = absolute ? "/" : "";
    for (size_t k = 0; k < parts.size(); ++k) {
        if (k) out += '/';
        out += parts[k];
    }
    if (parts.empty()) return absolute ? out : ".";
    if (endsInFolder && parts.back() != "..") out += '/';
    return out;
}

bool HasPathPart(std::string_view path, std::string_view part) {
    size_t i = 0;
    while (i <= path.size()) {
        size_t j = path.find('/', i);
        if (j == std::string_view::npos) j = path.size();
        // Compares whole parts, so "a..b" does not match "..".
        if (path.substr(i, j - i) == part) return true;
        i = j + 1;
    }
    return false;
}
