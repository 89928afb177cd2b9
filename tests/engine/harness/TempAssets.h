#pragma once
// A throwaway asset root for tests: scenes/scenes.json plus whatever files a test writes.
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

class TempAssets {
public:
    TempAssets();
    ~TempAssets();
    TempAssets(const TempAssets&) = delete;
    TempAssets& operator=(const TempAssets&) = delete;
    void Write(const std::string& relative, const std::string& contents) const;
    // Writes scenes/<name>.json and lists it in scenes.json under `names` (default: its name).
    void Scene(const std::string& name, const std::string& objectsJson, std::vector<std::string> aliases = {});
    const std::filesystem::path& root() const { return root_; }
    std::string str() const { return root_.string(); }

private:
    void WriteList() const;
    std::filesystem::path root_;
    std::vector<std::pair<std::string, std::vector<std::string>>> scenes_;
};
