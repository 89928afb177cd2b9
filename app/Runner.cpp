#include "app/Runner.h"

#include <filesystem>
#include <memory>

#include "app/GameRun.h"
#include "engine/platform/headless/HeadlessPlatform.h"

#ifndef SMITHY_ASSET_DIR
#define SMITHY_ASSET_DIR "assets"
#endif

std::string DefaultAssetRoot(Platform& platform) {
    const std::string self = platform.ExecutableFolder();
    if (!self.empty()) {
        std::error_code ec;
        const auto beside = std::filesystem::path(self) / "assets";
        if (std::filesystem::exists(beside / "scenes" / "scenes.json", ec)) return beside.string();
    }
    return SMITHY_ASSET_DIR;
}

std::string DefaultAssetRoot() {
    HeadlessPlatform here;
    return DefaultAssetRoot(here);
}

std::string MakeTemporaryFolder() { return HeadlessPlatform().MakeTemporaryFolder(); }

int RunGame(const RunOptions& o, Platform& platform, std::ostream& out, std::ostream& err) {
    // Shared with the loop, which a browser keeps after this returns.
    auto run = std::make_shared<GameRun>(o, platform, out, err);
    auto status = std::make_shared<int>(ExitCode::Ok);
    platform.Run([run, status, &platform, started = false]() mutable {
        if (!started) {
            started = true;
            if (run->Start()) {
                platform.Milestone("first scene loaded");
                return true;
            }
        } else if (run->Step()) {
            return true;
        }
        *status = run->Finish();
        platform.Stopped(*status);
        return false;
    });
    return *status;
}
