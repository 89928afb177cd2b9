#pragma once
// The build's scene list (scenes/scenes.json): each scene's file and the names it is loaded by.
//   {"scenes": [{"file": "Shop.json", "names": ["ShopScene", "TestScene", "Testscene"]}, ...]}
#include <string>
#include <vector>

struct SceneEntry {
    std::string file;                // relative to scenes/
    std::vector<std::string> names;  // the first is its own name
};

class SceneList {
public:
    // "" when fine; an empty list when the file is missing is an error too.
    std::string Load(const std::string& file);
    const SceneEntry* Find(const std::string& name) const;
    const std::vector<SceneEntry>& entries() const { return entries_; }

private:
    std::vector<SceneEntry> entries_;
};
