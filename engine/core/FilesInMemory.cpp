// The browser build's file calls (Files.h): its files live in memory (MemoryFiles), the shipped
// assets as one pack and the data folder copied to and from the browser's storage, so it links
// no file system of the C library's.
#include <algorithm>

#include "engine/core/FilePath.h"
#include "engine/core/Files.h"
#include "engine/core/MemoryFiles.h"

namespace {
MemoryFiles& M() { return MemoryFiles::Program(); }
}  // namespace

bool PathExists(const std::string& path) { return M().Exists(path); }
bool IsRegularFile(const std::string& path) { return M().IsFile(path); }
bool IsDirectory(const std::string& path) { return M().IsFolder(path); }
std::optional<std::uint64_t> FileSize(const std::string& path) { return M().Size(path); }

bool MakeFolders(const std::string& path) {
    if (path.empty()) return false;
    if (M().IsFolder(path)) return true;
    // Every folder from the top down; one that is there already is fine.
    size_t i = path.find_first_not_of('/');
    while (i != std::string::npos) {
        const size_t j = path.find('/', i);
        const std::string upTo = path.substr(0, j);
        if (!M().MakeFolder(upTo) && !M().IsFolder(upTo)) return false;
        i = j == std::string::npos ? j : path.find_first_not_of('/', j);
    }
    return M().IsFolder(path);
}

bool RemovePath(const std::string& path) { return M().Remove(path); }
void RemoveTree(const std::string& path) { M().RemoveTree(path); }
bool RenamePath(const std::string& from, const std::string& to) { return M().Rename(from, to); }
std::optional<std::string> MakeFreshFolder(const std::string& folder, const std::string& prefix) {
    // The page is the only program with these files: a count is enough to be new.
    static unsigned made = 0;
    for (int tries = 0; tries < 1000; ++tries) {
        std::string number = std::to_string(++made);
        const std::string path = JoinPath(folder, prefix + std::string(number.size() < 6 ? 6 - number.size() : 0, '0') + number);
        if (M().MakeFolder(path)) return path;
    }
    return std::nullopt;
}

std::optional<std::string> ReadLink(const std::string&) { return std::nullopt; }  // no links
std::string TemporaryFolder() { return "/tmp"; }
std::optional<std::string> WeaklyCanonical(const std::string& path) { return M().Canonical(path); }
std::vector<std::string> FilesUnder(const std::string& folder) { return M().FilesUnder(folder); }

std::optional<std::string> ReadFileBytes(const std::string& path, bool* complete, std::size_t most) {
    const auto bytes = M().Read(path);
    if (!bytes) {
        // A folder opens as POSIX opens it, and gives nothing to read.
        if (!M().IsFolder(path)) return std::nullopt;
        if (complete) *complete = false;
        return std::string();
    }
    if (complete) *complete = true;
    return std::string(bytes->substr(0, std::min(most, bytes->size())));
}

WriteResult WriteFileBytes(const std::string& path, std::string_view bytes, bool append) {
    return M().Write(path, bytes, append) ? WriteResult::Written : WriteResult::NotOpened;
}

// Memory holds a file whole or not at all; the browser's storage keeps each copy of the data
// folder in one transaction (engine/platform/web/WebDataFolder.cpp), so a crash leaves the copy
// before or the one after.
WriteResult WriteFileFlushed(const std::string& path, std::string_view bytes, bool, std::string& why) {
    if (M().Write(path, bytes)) return WriteResult::Written;
    why = "cannot be written";
    return WriteResult::NotOpened;
}

void FlushFolder(const std::string&) {}
