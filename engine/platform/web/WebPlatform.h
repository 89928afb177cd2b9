#pragma once
// The browser: a WebGL 1 context on the page's canvas, the page's touch, mouse and key events,
// the canvas kept at the window's size times the device pixel ratio, and a pause while the page
// is hidden. The program drives its frames from the browser's animation frame.
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Platform.h"
#include "engine/render/GlRenderer.h"

class WebPlatform : public Platform {
public:
    ~WebPlatform() override;
    std::string Open(const PlatformOptions& options) override;
    std::string FinishOpening() override;
    bool Poll(std::vector<InputEvent>& events) override;
    double Now() override;
    void Present() override;
    bool draws() const override { return context_ > 0; }
    void Close() override;
    static constexpr const char* kDataFolder = "/data";  // kept in the browser's storage
    std::string DefaultDataFolder() override { return kDataFolder; }
    void Run(std::function<bool()> step) override;
    std::string ExecutableFolder() override { return "/"; }  // the packed assets are at /assets
    std::string MakeTemporaryFolder() override;
    bool sandboxed() const override { return true; }
    Log::Sink LogSink() override;
    void Milestone(const std::string& name) override;
    void Stopped(int status) override;
    void ListenForCommands(std::function<void(const std::string&)> run) override;
    bool running() const override { return running_; }
    Insets SafeArea() override { return safeArea_; }
    // The page's side: one animation frame, and a developer command written to the buffer.
    bool Frame();
    void RunCommand();

    bool paused() const { return paused_; }

    // The event handlers' side; public for the C callbacks of html5.h.
    void Push(InputEvent e) { queue_.push_back(std::move(e)); }
    void SetKeyHeld(Key k, bool held);
    // Browsers number fingers with large, ever-growing identifiers; the game expects a phone's
    // small finger ids (0 for the first finger down, reused once lifted). -1: not a known finger.
    int FingerId(long browserIdentifier, bool add);
    void LiftFinger(int id);
    void ReleaseHeldKeys();
    void SetHidden(bool hidden);
    float pixelRatio() const { return pixelRatio_; }
    int height() const { return height_; }

private:
    void FitCanvas();
    void LogPresses() const;

    GlRenderer renderer_;
    int context_ = 0;  // EMSCRIPTEN_WEBGL_CONTEXT_HANDLE; 0 until opened
    bool opened_ = false, paused_ = false;
    float pausedScale_ = 1;
    int width_ = 0, height_ = 0;
    float pixelRatio_ = 1;
    Insets safeArea_;  // the page's env(safe-area-inset-*), in canvas pixels
    std::vector<InputEvent> queue_;
    std::vector<long> fingers_;  // browser identifier per finger id; -1 for a free id
    std::array<bool, static_cast<size_t>(Key::Count)> held_{};
    std::function<bool()> step_;
    bool running_ = false, shownFirstFrame_ = false;
    std::function<void(const std::string&)> command_;
    std::array<char, 4096> commandBuffer_{};  // the page writes a command here, then calls in
};
