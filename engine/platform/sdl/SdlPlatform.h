#pragma once
// The desktop window: SDL2 with a GL ES 2 context (desktop GL 2.1 running the same shaders where
// ES is not offered), the mouse as finger 0, real touches as fingers 1 and up, F11 for full
// screen, high-DPI drawing at the window's real pixel size.
#include <map>
#include <memory>
#include <string>

#include "engine/core/Platform.h"
#include "engine/render/GlRenderer.h"

struct SDL_Window;
union SDL_Event;

class SdlPlatform : public Platform {
public:
    SdlPlatform();
    ~SdlPlatform() override;

    std::string Open(const PlatformOptions& options) override;
    bool Poll(std::vector<InputEvent>& events) override;
    double Now() override;
    void Present() override;
    bool draws() const override { return window_ != nullptr; }
    std::string SaveScreenshot(const std::string& file) override;
    void Close() override;
    std::string DefaultDataFolder() override;
    std::string ExecutableFolder() override;
    std::string MakeTemporaryFolder() override;

    int drawCalls() const { return renderer_.lastDrawCalls(); }

private:
    void UpdateSize();
    Vec2 MousePixels(int x, int y) const;
    void Translate(const SDL_Event& e, std::vector<InputEvent>& out);

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    GlRenderer renderer_;
    int drawW_ = 0, drawH_ = 0, winW_ = 0, winH_ = 0;
    bool vsync_ = true;
    bool frameCap_ = true;
    bool drewFrame_ = false;
    double lastPresent_ = 0;
    std::map<long long, int> fingers_;  // SDL finger id -> our touch id
    int nextFinger_ = 1;
};
