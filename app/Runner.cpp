#include "app/Runner.h"

#include <memory>
#include <vector>

#include "app/GameRun.h"
#include "engine/core/FilePath.h"
#include "engine/core/Files.h"
#include "engine/platform/headless/HeadlessPlatform.h"

#ifndef SMITHY_ASSET_DIR
#define SMITHY_ASSET_DIR "assets"
#endif

std::string DefaultAssetRoot(Platform& platform) {
    const std::string self = platform.ExecutableFolder();
    if (!self.empty()) {
        // A folder beside the program (a copied build), then where an install puts them (from
        // the program's folder, so an installed tree may be moved), then the build's own.
        std::vector<std::string> places = {JoinPath(self, "assets")};
#ifdef SMITHY_INSTALLED_ASSETS
        places.push_back(LexicallyNormal(JoinPath(self, SMITHY_INSTALLED_ASSETS)));
#endif
        for (const auto& place : places) {
            if (PathExists(JoinPath(place, "scenes", "scenes.json"))) return place;
        }
    }
    return SMITHY_ASSET_DIR;
}

std::string DefaultAssetRoot() {
    HeadlessPlatform here;
    return DefaultAssetRoot(here);
}

std::string MakeTemporaryFolder() { return HeadlessPlatform().MakeTemporaryFolder(); }

int RunGame(const RunOptions& o, Platform& platform, TextOut& out, TextOut& err) {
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
