// smithy: the game's program. See CommandLine.h for the command line.
#include <memory>

#include "app/CommandLine.h"
#include "app/Runner.h"
#include "app/TextOut.h"
#include "engine/core/Platform.h"

#ifdef __EMSCRIPTEN__
// A page's console takes C's streams; iostreams would only add their weight to the download.
namespace {
FileTextOut standardOut(stdout), standardError(stderr);
}  // namespace
#else
#include <iostream>

#include "engine/platform/headless/HeadlessPlatform.h"
namespace {
class StreamTextOut : public TextOut {
public:
    explicit StreamTextOut(std::ostream& stream) : stream_(stream) {}
    void Write(std::string_view text) override { stream_.write(text.data(), static_cast<std::streamsize>(text.size())); }
    void Flush() override { stream_.flush(); }

private:
    std::ostream& stream_;
};
StreamTextOut standardOut(std::cout), standardError(std::cerr);
}  // namespace
#endif

int main(int argc, char** argv) {
#ifndef __EMSCRIPTEN__
    std::ios::sync_with_stdio(false);
#endif
    std::vector<std::string> args(argv + 1, argv + argc);
    ParseResult parsed = ParseCommandLine(args);
    if (!parsed.error.empty()) {
        standardError << "smithy: " << parsed.error << "\n" << UsageText();
        return ExitCode::Usage;
    }
#ifdef __EMSCRIPTEN__
    // A page always runs in its own canvas (its command line has no windowless runs).
    std::unique_ptr<Platform> platform = MakeWindowPlatform();
#else
    const RunOptions& o = parsed.options;
    // Playing one sound needs no window; a page has its own whatever it is asked.
    const bool windowless =
        o.headless || o.help || o.version || o.listScenes || !o.playSound.empty() || !o.renderSound.empty();
    std::unique_ptr<Platform> platform = MakeWindowPlatform();
    if (!platform && !windowless) {
        standardError << "error: this build has no window; run with --headless\n";
        return ExitCode::Usage;
    }
    if (!platform || (windowless && !platform->sandboxed())) platform = std::make_unique<HeadlessPlatform>();
#endif
    const int status = RunGame(parsed.options, *platform, standardOut, standardError);
    // A page goes on calling the run's frames after main has returned.
    if (platform->running()) static_cast<void>(platform.release());
    return status;
}
