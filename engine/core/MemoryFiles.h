#pragma once
// Files and folders kept in memory, answering the way POSIX calls answer on a tree without links:
// the browser build's file system (engine/core/FilesInMemory.cpp serves Files.h from it). The
// shipped assets come in as one pack that stays a single block of bytes (its files are views of
// it until written); written files are the store's own. The store remembers which paths changed,
// so the browser's storage copies out only those.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

class MemoryFiles {
public:
    // The store the browser build's file calls use.
    static MemoryFiles& Program();

    // Adds the files of a pack (tools/pack-assets writes them) under folder `at`, making the
    // folders they lie in. "" when done; else what is wrong with the pack, and nothing is added.
    std::string AddPack(std::string bytes, const std::string& at);

    bool Exists(std::string_view path) const;
    bool IsFile(std::string_view path) const;
    bool IsFolder(std::string_view path) const;
    // A file's size; nothing for a folder or nothing.
    std::optional<std::uint64_t> Size(std::string_view path) const;
    // A file's bytes, valid until the file changes; nothing for a folder or nothing.
    std::optional<std::string_view> Read(std::string_view path) const;

    // Makes or replaces (or, with `append`, extends) a file; false when its folder is not there
    // or a folder is at `path`.
    bool Write(std::string_view path, std::string_view bytes, bool append = false);
    // Makes one folder in a folder that is there; false when anything is at `path` already or
    // its folder is not there.
    bool MakeFolder(std::string_view path);
    // Removes a file or an empty folder; false when nothing was removed.
    bool Remove(std::string_view path);
    // Removes a folder with everything in it, or a file.
    void RemoveTree(std::string_view path);
    // Moves a file (replacing a file at `to`) or a folder (to nothing or an empty folder, never
    // into itself); false when nothing moved.
    bool Rename(std::string_view from, std::string_view to);
    // A folder's entries' names, in name order; nothing when `folder` is no folder.
    std::optional<std::vector<std::string>> Entries(std::string_view folder) const;
    // The files under `folder` and its subfolders, relative to it, in path order.
    std::vector<std::string> FilesUnder(std::string_view folder) const;
    // `path` absolute (from "/", the only working folder) with its "." and ".." parts resolved,
    // as far as it is there, the rest normalized: what Files.h's WeaklyCanonical gives on POSIX
    // for a tree without links.
    std::string Canonical(std::string_view path) const;

    // The paths under `folder` (not the folder itself) made, changed or removed since the last
    // call, each once in path order, and forgets them; MarkChanged puts paths back.
    std::vector<std::string> TakeChanges(std::string_view folder);
    void MarkChanged(const std::vector<std::string>& paths);

private:
    struct Node {
        bool folder = false;
        std::string own;          // a written file's bytes
        std::string_view packed;  // a pack's file until it is written
        bool inPack = false;
    };
    using Tree = std::map<std::string, Node, std::less<>>;

    // The node's key: the path absolute and normalized, where every folder it passes through
    // (".." included) is there; nothing when one is not, or a '/' at its end follows a file.
    std::optional<std::string> Key(std::string_view path) const;
    const Node* Find(std::string_view path) const;
    bool ParentIsFolder(const std::string& key) const;
    void Changed(const std::string& key) { changed_.insert(key); }

    Tree tree_ = {{"/", Node{true, {}, {}, false}}};
    std::vector<std::unique_ptr<std::string>> packs_;  // each pack's bytes, for its files' views
    std::set<std::string> changed_;
};
