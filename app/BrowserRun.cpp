#include "app/BrowserRun.h"

#include <emscripten/console.h>
#include <emscripten/em_js.h>
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <iostream>
#include <string>

#include "app/DevCommands.h"
#include "engine/core/Time.h"
#include "engine/platform/web/WebDataFolder.h"
#include "engine/platform/web/WebHaptics.h"
#include "engine/services/Services.h"

EM_JS(void, smithy_page_first_frame, (), {
    if (window.smithyPage && window.smithyPage.firstFrame) window.smithyPage.firstFrame();
});
// Moments of the start-up, kept by the page for the load bench (window.smithyMarks).
EM_JS(void, smithy_page_mark, (const char* name), {
    if (window.smithyPage && window.smithyPage.mark) window.smithyPage.mark(UTF8ToString(name));
});
EM_JS(void, smithy_page_stopped, (int status), {
    if (window.smithyPage && window.smithyPage.stopped) window.smithyPage.stopped(status);
});

// Developer runs only: the page (and the browser test) can send DevCommands lines.
EM_JS(void, smithy_dev_install, (char* buffer, int size), {
    window.smithyDev = {
        run: function(line) {
            stringToUTF8(String(line), buffer, size);
            _smithy_dev_run();
        }
    };
});

namespace {
std::unique_ptr<BrowserRun>& Current() {
    static std::unique_ptr<BrowserRun> run;
    return run;
}

EM_BOOL OnAnimationFrame(double, void* user) { return static_cast<BrowserRun*>(user)->Frame() ? EM_TRUE : EM_FALSE; }

// The developer log goes to the browser's console at its own level, as "info: TEXT" and so on.
void ToConsole(const LogEntry& e) {
    const std::string line = std::string(Log::LevelName(e.level)) + ": " + e.text;
    if (e.level == LogLevel::Error) emscripten_console_error(line.c_str());
    else if (e.level == LogLevel::Warning) emscripten_console_warn(line.c_str());
    else emscripten_console_log(line.c_str());
}
}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void smithy_dev_run() {
    if (Current()) Current()->RunDevCommand();
}

void BrowserRun::RunDevCommand() {
    devCommand_.back() = '\0';
    DevCommands::Run(devCommand_.data());
}

void BrowserRun::Begin(RunOptions options) {
    // A page has no paths of its own to give: the packed assets and the stored data folder.
    options.headless = false;
    options.assets = "/assets";
    options.inputFile.clear();
    options.dumpState.clear();
    options.dumpUi.clear();
    options.screenshot.clear();
    options.dataDir.clear();
    smithy_page_mark("main");
    // The stored folder loads in the browser's background while the platform is made.
    WebDataFolder::Mount(WebPlatform::kDataFolder, [] {
        if (Current()) Current()->StartRun();
    });
    Current() = std::make_unique<BrowserRun>(std::move(options));
}

void BrowserRun::StartRun() {
    smithy_page_mark("data folder loaded");
    Services::ReplaceHaptics(std::make_unique<WebHaptics>());
    run_ = std::make_unique<GameRun>(options_, platform_, std::cout, std::cerr);
    run_->SetLogSink(ToConsole);
    if (!run_->Start()) {
        smithy_page_stopped(run_->Finish());
        return;
    }
    smithy_page_mark("first scene loaded");
    if (Application::developerMode()) smithy_dev_install(devCommand_.data(), static_cast<int>(devCommand_.size()));
    emscripten_request_animation_frame_loop(OnAnimationFrame, this);
}

bool BrowserRun::Frame() {
    if (!run_->Step()) {
        smithy_page_stopped(run_->Finish());
        return false;
    }
    if (!shownFirstFrame_) {
        shownFirstFrame_ = true;
        smithy_page_first_frame();
    }
    return true;
}
