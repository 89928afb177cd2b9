#pragma once
// A folder made for one run (the headless data folder), removed with everything in it when the
// run ends, so test runs leave nothing behind in the system's temporary folder.
#include <string>
#include <utility>

#include "engine/core/Files.h"

class TempFolder {
public:
    TempFolder() = default;
    explicit TempFolder(std::string path) : path_(std::move(path)) {}
    TempFolder(TempFolder&& o) noexcept : path_(std::exchange(o.path_, {})) {}
    TempFolder& operator=(TempFolder&& o) noexcept {
        if (this != &o) {
            Remove();
            path_ = std::exchange(o.path_, {});
        }
        return *this;
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    ~TempFolder() { Remove(); }
    bool owns() const { return !path_.empty(); }

private:
    void Remove() {
        if (path_.empty()) return;
        RemoveTree(path_);
        path_.clear();
    }
    std::string path_;
};
