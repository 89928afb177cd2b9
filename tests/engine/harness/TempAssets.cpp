/*
 * Builds an asset folder on disk for one test and deletes it at the end. Each call to Scene writes
 * the scene's file, then rewrites scenes.json from all scenes added so far, so a list written by
 * hand is lost at the next call.
 */
#include "tests/engine/harness/TempAssets.h"

#include <fstream>

#include "engine/platform/headless/PosixFolders.h"

TempAssets::TempAssets() {
    root_ = PosixFolders::MakeTemporaryFolder();
    std::filesystem::create_directories(root_ / "scenes");
}

TempAssets::~TempAssets() {
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
}

void TempAssets::Write(const std::string& relative, const std::string& contents) const {
    const auto p = root_ / relative;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << contents;
}

void TempAssets::Scene(const std::string& name, const std::string& objectsJson, std::vector<std::string> aliases) {
    Write("scenes/" + name + ".json", "{\"format\": 1, \"objects\": " + objectsJson + "}");
    // Given aliases replace the scene's own name in the list; include it among them if it should
    // still be found.
    if (aliases.empty()) aliases = {name};
    scenes_.emplace_back(name, aliases);
    WriteList();
}

void TempAssets::WriteList() const {
    std::string s = "{\"scenes\": [";
    for (size_t i = 0; i < scenes_.size(); ++i) {
        s += (i ? ", " : "") + std::string("{\"file\": \"") + scenes_[i].first + ".json\", \"names\": [";
        for (size_t k = 0; k < scenes_[i].second.size(); ++k) s += (k ? ", \"" : "\"") + scenes_[i].second[k] + "\"";
        s += "]}";
    }
    Write("scenes/scenes.json", s + "]}");
}
