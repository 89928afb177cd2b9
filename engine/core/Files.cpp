/*
 * Wraps the POSIX file calls so that failure comes back as a false, an empty optional or a
 * WriteResult. The questions about a path share one stat helper that follows links, while listing
 * and removing trees use lstat so they stay inside the folder they were given. For a replacement
 * that must survive a crash, the order is WriteFileFlushed with `durable` to a new file,
 * RenamePath over the old one, then FlushFolder on the folder holding it.
 */
#include "engine/core/Files.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include <algorithm>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/core/FilePath.h"

namespace {
// A link whose target is missing fails here with ENOENT. WeaklyCanonical reads errno straight
// after a failure, so nothing may run in between.
bool Stat(const std::string& path, struct stat& st) { return ::stat(path.c_str(), &st) == 0; }

// Not being there is an answer; anything else (no permission, a loop of links) is not.
bool NotThere(int err) { return err == ENOENT || err == ENOTDIR; }

std::optional<std::string> RealPath(const std::string& path) {
    // Given a null buffer, realpath allocates the result itself, so it has to be freed here.
    char* full = ::realpath(path.c_str(), nullptr);
    if (!full) return std::nullopt;
    std::string out(full);
    std::free(full);
    return out;
}

// The folder's entries other than "." and "..", or nothing when it cannot be read.
std::optional<std::vector<std::string>> Entries(const std::string& folder) {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return std::nullopt;
    std::vector<std::string> names;
    while (const dirent* e = ::readdir(dir)) {
        const std::string_view name = e->d_name;
        // The name is copied because the next readdir may overwrite the entry.
        if (name != "." && name != "..") names.emplace_back(name);
    }
    ::closedir(dir);
    return names;
}

// Depth first. `prefix` is the path relative to the starting folder, either empty or ending in
// '/', so "b.json" found under prefix "a/" is listed as "a/b.json".
bool Walk(const std::string& folder, const std::string& prefix, std::vector<std::string>& out) {
    const auto names = Entries(folder);
    if (!names) return false;
    for (const auto& name : *names) {
        const std::string full = JoinPath(folder, name);
        struct stat st;
        // An entry that vanished since the listing is skipped and does not end the walk. A link is
        // neither a folder nor a regular file to lstat, so loops of links cannot trap the
        // recursion.
        if (::lstat(full.c_str(), &st) != 0) continue;
        if (S_ISDIR(st.st_mode)) {
            if (!Walk(full, prefix + name + "/", out)) return false;
        } else if (S_ISREG(st.st_mode)) {
            out.push_back(prefix + name);
        }
    }
    return true;
}
}  // namespace

bool PathExists(const std::string& path) {
    struct stat st;
    return Stat(path, st);
}

bool IsRegularFile(const std::string& path) {
    struct stat st;
    return Stat(path, st) && S_ISREG(st.st_mode);
}

bool IsDirectory(const std::string& path) {
    struct stat st;
    return Stat(path, st) && S_ISDIR(st.st_mode);
}

std::optional<std::uint64_t> FileSize(const std::string& path) {
    struct stat st;
    if (!Stat(path, st) || !S_ISREG(st.st_mode)) return std::nullopt;
    return static_cast<std::uint64_t>(st.st_size);
}

bool MakeFolders(const std::string& path) {
    if (path.empty()) return false;
    if (IsDirectory(path)) return true;
    // Every folder from the top down; one that is there already is fine.
    size_t i = path.find_first_not_of('/');
    while (i != std::string::npos) {
        const size_t j = path.find('/', i);
        const std::string upTo = path.substr(0, j);
        // For "a/b/c" this makes "a", "a/b", then "a/b/c". EEXIST also comes back when a plain
        // file has the name, which is why the result is checked with IsDirectory at the end.
        if (::mkdir(upTo.c_str(), 0777) != 0 && errno != EEXIST) return false;
        i = j == std::string::npos ? j : path.find_first_not_of('/', j);
    }
    return IsDirectory(path);
}

bool RemovePath(const std::string& path) { return std::remove(path.c_str()) == 0; }

void RemoveTree(const std::string& path) {
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0) return;
    // A link to a folder is not a folder to lstat, so it is unlinked and its target stays.
    // Contents go first because rmdir takes only empty folders; failures are ignored, so whatever
    // could not be removed remains with the folders above it.
    if (S_ISDIR(st.st_mode)) {
        if (const auto names = Entries(path))
            for (const auto& name : *names) RemoveTree(JoinPath(path, name));
        ::rmdir(path.c_str());
    } else {
        ::unlink(path.c_str());
    }
}

bool RenamePath(const std::string& from, const std::string& to) { return std::rename(from.c_str(), to.c_str()) == 0; }

std::optional<std::string> MakeFreshFolder(const std::string& folder, const std::string& prefix) {
    std::string pattern = JoinPath(folder, prefix + "XXXXXX");
    // mkdtemp writes the chosen letters over the X's in place, so `pattern` holds the finished
    // name afterwards.
    if (!::mkdtemp(pattern.data())) return std::nullopt;
    return pattern;
}

std::optional<std::string> ReadLink(const std::string& path) {
    std::string out(PATH_MAX, '\0');
    const ssize_t n = ::readlink(path.c_str(), out.data(), out.size());
    // readlink cuts a long target short without saying so, so a completely filled buffer counts as
    // failure.
    if (n < 0 || static_cast<size_t>(n) >= out.size()) return std::nullopt;
    out.resize(static_cast<size_t>(n));
    return out;
}

std::string TemporaryFolder() {
    for (const char* name : {"TMPDIR", "TMP", "TEMP", "TEMPDIR"}) {
        // The first variable that is set decides: if TMPDIR names no folder the answer is "/tmp",
        // even when TMP names a good one.
        if (const char* value = std::getenv(name)) return IsDirectory(value) ? std::string(value) : "/tmp";
    }
    return "/tmp";
}

std::optional<std::string> WeaklyCanonical(const std::string& path) {
    struct stat st;
    if (Stat(path, st)) return RealPath(path);
    if (!NotThere(errno)) return std::nullopt;
    // The longest run of leading parts that is there, resolved; the rest as written.
    size_t there = 0;  // how much of `path` is there
    size_t i = 0;
    if (!path.empty() && path.front() == '/') {
        there = 1;
        i = path.find_first_not_of('/');
    }
    // Tests ever longer prefixes and stops at the first missing one, leaving `i` at the start of
    // that part. For "/data/new/x.json" with only "/data" there, `there` is 5 and the rest is
    // "new/x.json".
    while (i != std::string::npos && i < path.size()) {
        const size_t j = path.find('/', i);
        const std::string upTo = path.substr(0, j);
        if (!Stat(upTo, st)) {
            if (!NotThere(errno)) return std::nullopt;
            break;
        }
        there = upTo.size();
        i = j == std::string::npos ? j : path.find_first_not_of('/', j);
    }
    std::string base;
    if (there > 0) {
        auto resolved = RealPath(path.substr(0, there));
        if (!resolved) return std::nullopt;
        base = std::move(*resolved);
    }
    const std::string rest = i == std::string::npos ? std::string() : path.substr(i);
    // Normalizing comes after links are resolved, so a ".." in the missing rest steps up from the
    // real folder.
    return LexicallyNormal(JoinPath(base, rest));
}

std::vector<std::string> FilesUnder(const std::string& folder) {
    std::vector<std::string> out;
    Walk(folder, "", out);
    return out;
}

std::optional<std::string> ReadFileBytes(const std::string& path, bool* complete, std::size_t most) {
    // C streams, not iostreams: those would bring the C++ library's locales along.
    std::FILE* in = std::fopen(path.c_str(), "rb");
    if (!in) return std::nullopt;
    // Read in whole chunks: the stream needs no buffer of its own (it would be allocated and
    // freed again for every file, with a question to the system about the file's block size).
    std::setvbuf(in, nullptr, _IONBF, 0);
    std::string text;
    char chunk[16384];
    while (text.size() < most) {
        // Never asks for more than is still allowed: with `most` at 20000 the requests are 16384
        // and then, after a full chunk, 3616.
        const size_t n = std::fread(chunk, 1, std::min(sizeof chunk, most - text.size()), in);
        if (n == 0) break;
        text.append(chunk, n);
    }
    // fread returns 0 both at the end and on an error; only ferror tells them apart, and it must
    // be asked before the stream is closed. Stopping at `most` still counts as complete.
    if (complete) *complete = std::ferror(in) == 0;
    std::fclose(in);
    return text;
}

WriteResult WriteFileBytes(const std::string& path, std::string_view bytes, bool append) {
    std::FILE* f = std::fopen(path.c_str(), append ? "ab" : "wb");
    if (!f) return WriteResult::NotOpened;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose stands first so that it runs even after a short write. It also flushes buffered
    // bytes, so a full disk may show up only here.
    return std::fclose(f) == 0 && written ? WriteResult::Written : WriteResult::Failed;
}

WriteResult WriteFileFlushed(const std::string& path, std::string_view bytes, bool durable, std::string& why) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) {
        why = "cannot be written";
        return WriteResult::NotOpened;
    }
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        // A signal that interrupts the call before any byte is written is no failure, so the same
        // bytes are tried again. A write may also take only part of them, hence the running
        // `done`.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ::close(fd);
            why = "write failed";
            return WriteResult::Failed;
        }
        done += static_cast<size_t>(n);
    }
    if (durable && ::fsync(fd) != 0) {
        ::close(fd);
        why = "could not be flushed to disk";
        return WriteResult::Failed;
    }
    ::close(fd);
    return WriteResult::Written;
}

// Best effort: the caller is not told when the folder cannot be opened or flushed.
void FlushFolder(const std::string& folder) {
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (dir < 0) return;
    ::fsync(dir);
    ::close(dir);
}
