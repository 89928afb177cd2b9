#pragma once
// Shared by the services tests: a headless game, a scratch folder, and log searching.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "tests/engine/harness/EngineHarness.h"
#include "tests/engine/harness/ScratchFolders.h"
#include "engine/core/Log.h"
#include "engine/core/JsonFile.h"

inline EngineHarness NewGame(std::string assets = {}) {
    HarnessOptions o;
    o.seed = 1;
    o.assets = std::move(assets);
    return EngineHarness::Headless(o);
}

inline int Logged(std::string_view part, LogLevel level) {
    int n = 0;
    for (const auto& e : Log::Entries())
        if (e.level == level && e.text.find(part) != std::string::npos) ++n;
    return n;
}

// A fresh folder under the system's temporary folder; every one made is removed when the test program ends.
inline std::filesystem::path ScratchFolder(const std::string& name) {
    static ScratchFolders made("hh-services");
    return made.Fresh(name);
}

inline void WriteText(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    ASSERT_EQ(WriteFileAtomically(file, text), "");
}

inline std::string ReadText(const std::filesystem::path& file) {
    std::string s;
    ReadTextFile(file, s);
    return s;
}
