#pragma once
// What differs between desktop, web and headless runs: the window, its events, the clock and
// presenting a drawn frame. Everything else is the same code.
#include <string>
#include <vector>

#include "engine/core/Input.h"

struct PlatformOptions {
    std::string title = "Hammer & Haggle";
    int width = 1280, height = 720;
    bool vsync = true;
    bool frameCap = true;  // honour Time::targetFrameRate(); off for benchmarks
};

class Platform {
public:
    virtual ~Platform() = default;
    // "" when the platform is ready (a window is open, or nothing is needed).
    virtual std::string Open(const PlatformOptions& options) = 0;
    // Appends this frame's events; false once the user asked to close the window.
    virtual bool Poll(std::vector<InputEvent>& events) = 0;
    // Seconds on a monotonic clock.
    virtual double Now() = 0;
    // Shows the frame just drawn.
    virtual void Present() {}
    // Whether frames are drawn at all.
    virtual bool draws() const = 0;
    // Writes the last presented frame to a PNG; "" when fine.
    virtual std::string SaveScreenshot(const std::string& /*file*/) { return "this platform draws nothing to capture"; }
    virtual void Close() {}
    // The per-user data folder when none is given (desktop: the platform's per-user path).
    virtual std::string DefaultDataFolder() { return {}; }
};
