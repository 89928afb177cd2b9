#pragma once
// The data folder in the browser: a folder of the program's files in memory kept in the
// browser's own storage (IndexedDB), loaded once at start-up and its changed files copied back
// after every write, so preferences and saves survive a reload. Storage that is full or refused only warns: the
// game goes on with the files in memory.
#include <functional>
#include <string>

class WebDataFolder {
public:
    // Mounts the stored folder at `path` and loads what an earlier visit left there; `ready`
    // runs once that is done, or failed with a warning, always after Mount has returned.
    static void Mount(const std::string& path, std::function<void()> ready);
    // Copies the folder's changes out to the browser's storage in one transaction; a write
    // during a copy gets another copy, and a copy refused goes again with the next.
    static void Sync();
    static bool mounted();

    // The browser's side, when a load or copy ends.
    static void Loaded(bool ok);
    static void Synced(bool ok);
};
