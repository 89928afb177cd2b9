#pragma once
// The game in a browser page: the data folder is loaded from the browser's storage, then the
// run's frames are driven by the browser's animation frame instead of a loop of our own.
#include <array>
#include <memory>

#include "app/CommandLine.h"
#include "app/GameRun.h"
#include "engine/platform/web/WebPlatform.h"

class BrowserRun {
public:
    // Returns at once; the page goes on calling the frames.
    static void Begin(RunOptions options);

    explicit BrowserRun(RunOptions options) : options_(std::move(options)) {}
    // The browser's side: one animation frame; false stops the loop.
    bool Frame();
    // A developer run's command from the page (window.smithyDev.run), see DevCommands.
    void RunDevCommand();

private:
    void StartRun();

    RunOptions options_;
    WebPlatform platform_;
    std::unique_ptr<GameRun> run_;
    bool shownFirstFrame_ = false;
    std::array<char, 4096> devCommand_{};  // the page writes a command here, then calls in
};
