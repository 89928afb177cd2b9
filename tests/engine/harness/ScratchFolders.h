#pragma once
// Scratch folders for tests under the system's temporary folder, named by the process so parallel
// test programs never share one, and removed when the holder goes (at the latest, at program exit).
#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

class ScratchFolders {
public:
    explicit ScratchFolders(std::string prefix) : prefix_(std::move(prefix)) {}
    ScratchFolders(const ScratchFolders&) = delete;
    ScratchFolders& operator=(const ScratchFolders&) = delete;
    ~ScratchFolders() {
        std::error_code ec;
        for (const auto& dir : made_) std::filesystem::remove_all(dir, ec);
    }

    // An empty folder of its own for NAME.
    std::filesystem::path Fresh(const std::string& name) {
        auto dir = std::filesystem::temp_directory_path() /
                   (prefix_ + "-" + std::to_string(::getpid()) + "-" + std::to_string(made_.size() + 1) + "-" + name);
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        made_.push_back(dir);
        return dir;
    }

private:
    std::string prefix_;
    std::vector<std::filesystem::path> made_;
};
