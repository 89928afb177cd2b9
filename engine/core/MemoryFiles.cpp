/*
 * Holds a file tree as one sorted map from absolute path to node, so that everything below a
 * folder shares a key prefix and is found with one lower_bound and a walk. Public calls mostly
 * turn their path into a key through Key, check the tree, and then act on the nodes. A file's
 * bytes are either its own string or a view into a pack kept by packs_, until the first write
 * gives it a string. Writes, removals and renames note their keys in changed_, which TakeChanges
 * empties folder by folder.
 */
#include "engine/core/MemoryFiles.h"

#include <charconv>

#include "engine/core/FilePath.h"

namespace {
// What a folder's key puts before its children's names.
std::string ChildPrefix(const std::string& key) { return key == "/" ? key : key + "/"; }

// Expects an absolute key: "/a/b" gives "/a", and "/a" gives "/" rather than an empty string.
std::string ParentKey(const std::string& key) {
    const size_t slash = key.rfind('/');
    return slash == 0 ? std::string("/") : key.substr(0, slash);
}

// A pack's path: relative, with no empty, "." or ".." part.
bool PlainRelativePath(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.back() == '/') return false;
    size_t i = 0;
    while (i <= path.size()) {
        size_t j = path.find('/', i);
        if (j == std::string_view::npos) j = path.size();
        const std::string_view part = path.substr(i, j - i);
        if (part.empty() || part == "." || part == "..") return false;
        i = j + 1;
    }
    return true;
}
}  // namespace

MemoryFiles& MemoryFiles::Program() {
    static MemoryFiles files;
    return files;
}

// Builds the key part by part and looks up what it has so far before taking the next part. With a
// folder "/a", "/a/../b" goes "/a", "", "/b"; without it the result is nothing. The last name is
// not looked up, so Write and MakeFolder get a key for something still to be made.
std::optional<std::string> MemoryFiles::Key(std::string_view path) const {
    if (path.empty()) return std::nullopt;
    std::string key;  // "" while at the root
    size_t i = 0;
    while (i < path.size()) {
        size_t j = path.find('/', i);
        if (j == std::string_view::npos) j = path.size();
        const std::string_view part = path.substr(i, j - i);
        i = j + 1;
        // Repeated slashes count as one, and a leading slash changes nothing, since relative paths
        // also start at the root.
        if (part.empty()) continue;
        // Every part goes through the one before, which must be a folder (".." and "." too).
        if (!key.empty()) {
            const auto it = tree_.find(key);
            if (it == tree_.end() || !it->second.folder) return std::nullopt;
        }
        if (part == ".") continue;
        if (part == "..") {
            // Going up from the root stays at the root.
            if (!key.empty()) key.erase(key.rfind('/'));
            continue;
        }
        key += '/';
        key += part;
    }
    if (key.empty()) key = "/";
    // A final '/' is refused only after an existing file; a name not there yet passes, so
    // MakeFolder("new/") works.
    if (path.back() == '/') {
        const auto it = tree_.find(key);
        if (it != tree_.end() && !it->second.folder) return std::nullopt;
    }
    return key;
}

const MemoryFiles::Node* MemoryFiles::Find(std::string_view path) const {
    const auto key = Key(path);
    if (!key) return nullptr;
    const auto it = tree_.find(*key);
    return it == tree_.end() ? nullptr : &it->second;
}

bool MemoryFiles::ParentIsFolder(const std::string& key) const {
    const auto it = tree_.find(ParentKey(key));
    return it != tree_.end() && it->second.folder;
}

bool MemoryFiles::Exists(std::string_view path) const { return Find(path) != nullptr; }

bool MemoryFiles::IsFile(std::string_view path) const {
    const Node* n = Find(path);
    return n && !n->folder;
}

bool MemoryFiles::IsFolder(std::string_view path) const {
    const Node* n = Find(path);
    return n && n->folder;
}

std::optional<std::uint64_t> MemoryFiles::Size(std::string_view path) const {
    const auto bytes = Read(path);
    if (!bytes) return std::nullopt;
    return bytes->size();
}

// The view points into the node's own string or into the pack; no bytes are copied, which also
// makes Size cheap.
std::optional<std::string_view> MemoryFiles::Read(std::string_view path) const {
    const Node* n = Find(path);
    if (!n || n->folder) return std::nullopt;
    return n->inPack ? n->packed : std::string_view(n->own);
}

bool MemoryFiles::Write(std::string_view path, std::string_view bytes, bool append) {
    // Key lets a final '/' through when nothing is there, so a file name ending in one has to be
    // refused here.
    if (path.empty() || path.back() == '/') return false;
    const auto key = Key(path);
    if (!key || *key == "/" || !ParentIsFolder(*key)) return false;
    auto it = tree_.find(*key);
    if (it != tree_.end() && it->second.folder) return false;
    // Makes the node when the file is new. Every refusal comes before this line, so a failed write
    // leaves no empty file behind.
    Node& n = tree_[*key];
    if (n.inPack) {
        // The first write to a pack's file moves it to its own string. Appending needs the old
        // bytes copied first; replacing does not. The pack's block itself is not altered.
        n.own = append ? std::string(n.packed) : std::string();
        n.packed = {};
        n.inPack = false;
    }
    if (append) n.own.append(bytes);
    else n.own.assign(bytes);
    Changed(*key);
    return true;
}

bool MemoryFiles::MakeFolder(std::string_view path) {
    const auto key = Key(path);
    if (!key || tree_.count(*key) || !ParentIsFolder(*key)) return false;
    tree_[*key].folder = true;
    Changed(*key);
    return true;
}

bool MemoryFiles::Remove(std::string_view path) {
    const auto key = Key(path);
    if (!key || *key == "/") return false;
    const auto it = tree_.find(*key);
    if (it == tree_.end()) return false;
    if (it->second.folder) {
        const auto next = std::next(it);
        if (next != tree_.end() && next->first.starts_with(ChildPrefix(*key))) return false;  // not empty
    }
    tree_.erase(it);
    Changed(*key);
    return true;
}

void MemoryFiles::RemoveTree(std::string_view path) {
    const auto key = Key(path);
    if (!key) return;
    const auto it = tree_.find(*key);
    if (it == tree_.end()) return;
    if (it->second.folder) {
        const std::string prefix = ChildPrefix(*key);
        for (auto c = tree_.lower_bound(prefix); c != tree_.end() && c->first.starts_with(prefix);) {
            // Noted before the erase, which destroys the key.
            Changed(c->first);
            c = tree_.erase(c);
        }
    }
    if (*key == "/") return;
    tree_.erase(*key);
    Changed(*key);
}

bool MemoryFiles::Rename(std::string_view from, std::string_view to) {
    const auto kf = Key(from), kt = Key(to);
    if (!kf || !kt || *kf == "/" || *kt == "/") return false;
    const auto source = tree_.find(*kf);
    if (source == tree_.end() || !ParentIsFolder(*kt)) return false;
    // Comes after the check that the source is there, so renaming a missing path to itself still
    // fails. Nothing is marked changed.
    if (*kf == *kt) return true;
    const auto target = tree_.find(*kt);
    if (!source->second.folder) {
        if (target != tree_.end() && target->second.folder) return false;
        // The node is taken out whole, so a pack's file keeps its view and no pack bytes are
        // copied. A file already at the target is overwritten.
        Node moved = std::move(source->second);
        tree_.erase(source);
        tree_[*kt] = std::move(moved);
        Changed(*kf);
        Changed(*kt);
        return true;
    }
    // A folder: never into itself, and only over nothing or an empty folder.
    const std::string fromPrefix = ChildPrefix(*kf), toPrefix = ChildPrefix(*kt);
    // The prefix ends in '/', so moving "/a" to "/a/b" is refused while "/ab" is allowed.
    if (kt->starts_with(fromPrefix)) return false;
    if (target != tree_.end()) {
        if (!target->second.folder) return false;
        const auto next = std::next(target);
        if (next != tree_.end() && next->first.starts_with(toPrefix)) return false;
        // The emplace at the end would keep a node already at this key, so the target has to go
        // first.
        tree_.erase(target);
    }
    Tree moved;
    moved.emplace(*kt, std::move(source->second));
    tree_.erase(source);
    for (auto c = tree_.lower_bound(fromPrefix); c != tree_.end() && c->first.starts_with(fromPrefix);) {
        // Only the front of the key changes: moving "/a" to "/b" turns "/a/x/y" into "/b/x/y".
        moved.emplace(toPrefix + c->first.substr(fromPrefix.size()), std::move(c->second));
        Changed(c->first);
        c = tree_.erase(c);
    }
    Changed(*kf);
    for (auto& [key, node] : moved) {
        // Old and new keys are both marked, so whoever takes the changes can drop the one and
        // store the other.
        Changed(key);
        tree_.emplace(key, std::move(node));
    }
    return true;
}

std::optional<std::vector<std::string>> MemoryFiles::Entries(std::string_view folder) const {
    const auto key = Key(folder);
    if (!key) return std::nullopt;
    const auto it = tree_.find(*key);
    if (it == tree_.end() || !it->second.folder) return std::nullopt;
    const std::string prefix = ChildPrefix(*key);
    std::vector<std::string> names;
    for (auto c = tree_.lower_bound(prefix); c != tree_.end() && c->first.starts_with(prefix); ++c) {
        const std::string_view name = std::string_view(c->first).substr(prefix.size());
        if (name.find('/') == std::string_view::npos) names.emplace_back(name);
    }
    return names;
}

// A missing folder gives an empty list, the same as a folder without files.
std::vector<std::string> MemoryFiles::FilesUnder(std::string_view folder) const {
    std::vector<std::string> out;
    const auto key = Key(folder);
    if (!key) return out;
    const auto it = tree_.find(*key);
    if (it == tree_.end() || !it->second.folder) return out;
    const std::string prefix = ChildPrefix(*key);
    for (auto c = tree_.lower_bound(prefix); c != tree_.end() && c->first.starts_with(prefix); ++c)
        if (!c->second.folder) out.push_back(c->first.substr(prefix.size()));
    return out;
}

// A key counts only when a node is there; otherwise the path is worked out from its text, without
// the tree.
std::string MemoryFiles::Canonical(std::string_view path) const {
    if (const auto key = Key(path); key && tree_.count(*key)) return *key;
    return LexicallyNormal(JoinPath("/", path));
}

// Works from the text rather than through Key, which would refuse a path whose parent folder has
// since been removed, and its removals must still be reported.
std::vector<std::string> MemoryFiles::TakeChanges(std::string_view folder) {
    std::string key = LexicallyNormal(JoinPath("/", folder));
    // ChildPrefix adds its own slash, so "/data/" would become "/data//" and match nothing. The
    // size check spares "/".
    if (key.size() > 1 && key.back() == '/') key.pop_back();
    const std::string prefix = ChildPrefix(key);
    std::vector<std::string> out;
    for (auto c = changed_.lower_bound(prefix); c != changed_.end() && c->starts_with(prefix);) {
        out.push_back(*c);
        c = changed_.erase(c);
    }
    return out;
}

// Paths must be in the absolute form of the tree's keys, or the prefix search in TakeChanges will
// not find them.
void MemoryFiles::MarkChanged(const std::vector<std::string>& paths) { changed_.insert(paths.begin(), paths.end()); }

// Works in three passes: read the listing, try every path against the tree and the pack itself,
// then add the nodes. The tree is touched only in the last, so each error return leaves it as it
// was. Nothing is marked changed, so a pack's files are not reported until they are written.
std::string MemoryFiles::AddPack(std::string bytes, const std::string& at) {
    // "smithy-pack 1 COUNT", then COUNT lines "SIZE PATH" ("-" for a folder that holds no file),
    // then the files' bytes one after the other in the lines' order.
    struct Entry {
        std::string path;
        bool folder = false;
        size_t size = 0;
    };
    std::vector<Entry> entries;
    // Shrinks from the front as lines are read; after the listing it holds just the files' bytes.
    // It views `bytes`, so it must not be used once that is moved into packs_.
    std::string_view text = bytes;
    const auto line = [&]() -> std::optional<std::string_view> {
        const size_t end = text.find('\n');
        if (end == std::string_view::npos) return std::nullopt;
        const std::string_view l = text.substr(0, end);
        text.remove_prefix(end + 1);
        return l;
    };
    // The whole text must be digits that fit: "12x", "-1", an empty text and an overflowing number
    // all fail.
    const auto number = [](std::string_view s, size_t& out) {
        const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
        return ec == std::errc() && end == s.data() + s.size() && !s.empty();
    };
    const std::string_view magic = "smithy-pack 1 ";
    const auto head = line();
    size_t count = 0;
    if (!head || !head->starts_with(magic) || !number(head->substr(magic.size()), count))
        return "not a pack of files (its first line is not \"smithy-pack 1 COUNT\")";
    size_t total = 0;
    for (size_t i = 0; i < count; ++i) {
        const auto l = line();
        // Only the first space separates, so "12 a b.png" is 12 bytes at "a b.png".
        const size_t space = l ? l->find(' ') : std::string_view::npos;
        if (space == std::string_view::npos) return "entry " + std::to_string(i + 1) + " of " + std::to_string(count) + " is missing";
        Entry e;
        e.path = std::string(l->substr(space + 1));
        e.folder = l->substr(0, space) == "-";
        if (!e.folder && !number(l->substr(0, space), e.size))
            return "entry " + std::to_string(i + 1) + " (" + e.path + "): no size";
        if (!PlainRelativePath(e.path)) return "entry " + std::to_string(i + 1) + ": not a plain relative path: " + e.path;
        // Written as a subtraction so the sum cannot overflow; the first test keeps the
        // subtraction from wrapping. In a pack of 100 bytes with total 60, a size of 50 is refused
        // because 60 > 50.
        if (e.size > bytes.size() || total > bytes.size() - e.size) return e.path + ": beyond the pack's end";
        total += e.size;
        entries.push_back(std::move(e));
    }
    // The sizes must match exactly, since the first file's offset is counted back from the pack's
    // end.
    if (total != text.size())
        return "the files hold " + std::to_string(total) + " bytes, the pack " + std::to_string(text.size());
    // Every path, and the folders it lies in, must fit what is there (a folder over a folder).
    const std::string base = Canonical(at);
    std::map<std::string, bool> made;  // key -> folder
    // A folder may meet a folder, in the tree or earlier in the pack; a file needs a key nobody
    // has. So "a/x" and "a/y" can both ask for "a", but "a/x" listed twice fails.
    const auto place = [&](const std::string& key, bool folder) -> bool {
        const auto there = tree_.find(key);
        if (there != tree_.end()) return folder && there->second.folder;
        const auto [it, fresh] = made.emplace(key, folder);
        return fresh || (folder && it->second);
    };
    // Starts past the root's slash: for "/a/b" this places "/a", and the line after the loop
    // places "/a/b".
    for (size_t k = base.find('/', 1); k != std::string::npos; k = base.find('/', k + 1))
        if (!place(base.substr(0, k), true)) return base + ": a file is in the way";
    if (base != "/" && !place(base, true)) return base + ": a file is there";
    const std::string prefix = ChildPrefix(base);
    for (const auto& e : entries) {
        const std::string key = prefix + e.path;
        for (size_t k = key.find('/', prefix.size()); k != std::string::npos; k = key.find('/', k + 1))
            if (!place(key.substr(0, k), true)) return e.path + ": a file is in the way";
        if (!place(key, e.folder)) return e.path + ": twice in the pack, or something is there";
    }
    // Held through a pointer so that growing packs_ does not move the string; a short string
    // carries its bytes inside itself, and views of it would be left dangling.
    packs_.push_back(std::make_unique<std::string>(std::move(bytes)));
    const std::string& kept = *packs_.back();
    // With a listing of 30 bytes and files of 10 and 5, the pack has 45 bytes and the files start
    // at 30 and 40.
    size_t offset = kept.size() - total;
    for (const auto& [key, folder] : made) tree_[key].folder = folder;
    for (const auto& e : entries) {
        // Folder entries have no bytes, and their nodes were made by the loop above.
        if (e.folder) continue;
        Node& n = tree_[prefix + e.path];
        n.inPack = true;
        n.packed = std::string_view(kept).substr(offset, e.size);
        offset += e.size;
    }
    return {};
}
