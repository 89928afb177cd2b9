// smithy: the game's program. See CommandLine.h for the command line.
#include <iostream>
#include <memory>

#include "app/CommandLine.h"
#include "app/Runner.h"
#include "engine/platform/headless/HeadlessPlatform.h"

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    std::vector<std::string> args(argv + 1, argv + argc);
    ParseResult parsed = ParseCommandLine(args);
    if (!parsed.error.empty()) {
        std::cerr << "smithy: " << parsed.error << "\n" << UsageText();
        return ExitCode::Usage;
    }
    const RunOptions& o = parsed.options;
    // Playing one sound needs no window; a page has its own whatever it is asked.
    const bool windowless =
        o.headless || o.help || o.version || o.listScenes || !o.playSound.empty() || !o.renderSound.empty();
    std::unique_ptr<Platform> platform = MakeWindowPlatform();
    if (!platform && !windowless) {
        std::cerr << "error: this build has no window; run with --headless\n";
        return ExitCode::Usage;
    }
    if (!platform || (windowless && !platform->sandboxed())) platform = std::make_unique<HeadlessPlatform>();
    const int status = RunGame(parsed.options, *platform, std::cout, std::cerr);
    // A page goes on calling the run's frames after main has returned.
    if (platform->running()) static_cast<void>(platform.release());
    return status;
}
