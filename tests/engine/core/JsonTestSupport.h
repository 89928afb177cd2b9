#pragma once
// What the JSON reader's and writer's tests share: the .json files under a folder, and a fixed
// sequence of numbers for generated documents.
#include <filesystem>
#include <vector>

inline std::vector<std::filesystem::path> JsonFilesUnder(const std::filesystem::path& root) {
    std::vector<std::filesystem::path> files;
    for (const auto& e : std::filesystem::recursive_directory_iterator(root))
        if (e.is_regular_file() && e.path().extension() == ".json") files.push_back(e.path());
    return files;
}

// xorshift64 from `state`: each test starts from its own seed, so its documents never change.
struct Sequence {
    unsigned long long state;
    unsigned long long operator()() {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return state;
    }
    size_t Below(size_t n) { return static_cast<size_t>((*this)() % n); }
};
