#include "app/Runner.h"

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>

#include <stdlib.h>
#include <unistd.h>

#include "app/GameRun.h"

#ifndef SMITHY_ASSET_DIR
#define SMITHY_ASSET_DIR "assets"
#endif

std::string DefaultAssetRoot() {
    // Next to the program first (an installed or copied build), then the build's own folder.
    std::error_code ec;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        const auto beside = self.parent_path() / "assets";
        if (std::filesystem::exists(beside / "scenes" / "scenes.json", ec)) return beside.string();
    }
    return SMITHY_ASSET_DIR;
}

std::string MakeTemporaryFolder() {
    std::error_code ec;
    auto base = std::filesystem::temp_directory_path(ec);
    if (ec) base = "/tmp";
    std::string pattern = (base / "smithy-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return (base / ("smithy-" + std::to_string(getpid()))).string();
    return pattern;
}

int RunGame(const RunOptions& o, Platform& platform, std::ostream& out, std::ostream& err) {
    GameRun run(o, platform, out, err);
    if (run.Start())
        while (run.Step()) {
        }
    return run.Finish();
}
