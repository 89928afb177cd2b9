// smithy: the game's program. See CommandLine.h for the command line.
#include <iostream>
#include <memory>

#include "app/CommandLine.h"
#include "app/Runner.h"
#include "engine/platform/headless/HeadlessPlatform.h"
#ifdef __EMSCRIPTEN__
#include "app/BrowserRun.h"
#endif
#if SMITHY_HAS_WINDOW
#include "engine/platform/sdl/SdlPlatform.h"
#endif

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    std::vector<std::string> args(argv + 1, argv + argc);
    ParseResult parsed = ParseCommandLine(args);
    if (!parsed.error.empty()) {
        std::cerr << "smithy: " << parsed.error << "\n" << UsageText();
        return ExitCode::Usage;
    }
#ifdef __EMSCRIPTEN__
    BrowserRun::Begin(parsed.options);
    return ExitCode::Ok;
#endif
    std::unique_ptr<Platform> platform;
    // Playing one sound needs no window.
    if (parsed.options.headless || parsed.options.help || parsed.options.version || parsed.options.listScenes ||
        !parsed.options.playSound.empty() || !parsed.options.renderSound.empty()) {
        platform = std::make_unique<HeadlessPlatform>();
    } else {
#if SMITHY_HAS_WINDOW
        platform = std::make_unique<SdlPlatform>();
#else
        std::cerr << "error: this build has no window; run with --headless\n";
        return ExitCode::Usage;
#endif
    }
    return RunGame(parsed.options, *platform, std::cout, std::cerr);
}
