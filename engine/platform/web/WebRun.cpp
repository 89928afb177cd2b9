// The browser's main loop: the stored data folder loads first, then the page's animation frame
// calls the run's steps; the page hears of the start-up's moments and of the end.
#include <emscripten/console.h>
#include <emscripten/em_js.h>
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <string>

#include "engine/platform/headless/PosixFolders.h"
#include "engine/platform/web/WebAssets.h"
#include "engine/platform/web/WebDataFolder.h"
#include "engine/platform/web/WebPictures.h"
#include "engine/platform/web/WebPlatform.h"

// clang-format off
EM_JS(void, smithy_page_first_frame, (), {
    if (window.smithyPage && window.smithyPage.firstFrame) window.smithyPage.firstFrame();
});
// clang-format on
// Moments of the start-up, kept by the page for the load bench (window.smithyMarks).
// clang-format off
EM_JS(void, smithy_page_mark, (const char* name), {
    if (window.smithyPage && window.smithyPage.mark) window.smithyPage.mark(UTF8ToString(name));
});
// clang-format on
// clang-format off
EM_JS(void, smithy_page_stopped, (int status), {
    if (window.smithyPage && window.smithyPage.stopped) window.smithyPage.stopped(status);
});
// clang-format on

// Developer runs only: the page (and the browser test) can send command lines.
// clang-format off
EM_JS(void, smithy_dev_install, (char* buffer, int size), {
    window.smithyDev = {
        run: function(line) {
            stringToUTF8(String(line), buffer, size);
            _smithy_dev_run();
        }
    };
});
// clang-format on

namespace {
WebPlatform* g_listening = nullptr;  // the platform the page's commands go to

EM_BOOL OnAnimationFrame(double, void* user) { return static_cast<WebPlatform*>(user)->Frame() ? EM_TRUE : EM_FALSE; }

// The developer log goes to the browser's console at its own level, as "info: TEXT" and so on.
void ToConsole(const LogEntry& e) {
    const std::string line = std::string(Log::LevelName(e.level)) + ": " + e.text;
    if (e.level == LogLevel::Error) emscripten_console_error(line.c_str());
    else if (e.level == LogLevel::Warning) emscripten_console_warn(line.c_str());
    else emscripten_console_log(line.c_str());
}
}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void smithy_dev_run() {
    if (g_listening) g_listening->RunCommand();
}

void WebPlatform::Run(std::function<bool()> step) {
    step_ = std::move(step);
    running_ = true;
    smithy_page_mark("main");
    // The stored folder loads in the browser's background; the run starts once it is there.
    WebDataFolder::Mount(kDataFolder, [this] {
        smithy_page_mark("data folder loaded");
        if (!step_()) {  // the start-up: false when the run is already over
            running_ = false;
            return;
        }
        emscripten_request_animation_frame_loop(OnAnimationFrame, this);
    });
}

bool WebPlatform::Frame() {
    const bool pagesDecoded = WebPictures::PageDecodes();
    // The first frame shows the whole first scene: it waits for the page to decode its pictures
    // (which it does while the code compiles and starts, so mostly not at all).
    if (!shownFirstFrame_ && pagesDecoded && !WebPictures::FirstPagesSettled()) return true;
    if (shownFirstFrame_ && pagesDecoded) WebPictures::ReadAheadOne(renderer_.atlas());
    if (!step_()) {
        running_ = false;
        return false;
    }
    // A first scene other than the one the build laid out may show pages that come after: its
    // frames stay under the loading cover until they are there.
    if (!shownFirstFrame_ && pagesDecoded && !WebPictures::FirstPagesSettled()) return true;
    if (!shownFirstFrame_) {
        shownFirstFrame_ = true;
        smithy_page_first_frame();
    }
    return true;
}

std::string WebPlatform::MakeTemporaryFolder() { return PosixFolders::MakeTemporaryFolder(); }
Log::Sink WebPlatform::LogSink() { return ToConsole; }
void WebPlatform::Milestone(const std::string& name) { smithy_page_mark(name.c_str()); }
void WebPlatform::Stopped(int status) { smithy_page_stopped(status); }

void WebPlatform::ListenForCommands(std::function<void(const std::string&)> run) {
    command_ = std::move(run);
    g_listening = this;
    smithy_dev_install(commandBuffer_.data(), static_cast<int>(commandBuffer_.size()));
}

void WebPlatform::RunCommand() {
    commandBuffer_.back() = '\0';
    if (command_) command_(commandBuffer_.data());
}

std::unique_ptr<Platform> MakeWindowPlatform() {
    // Before anything looks for the assets (the platform's folder holds them).
    static const bool mounted = (WebAssets::Mount("/assets"), true);
    static_cast<void>(mounted);
    return std::make_unique<WebPlatform>();
}
