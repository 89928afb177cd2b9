#pragma once
// What differs between desktop, web and headless runs: the window, its events, the clock,
// presenting a drawn frame, the main loop and the machine's folders. Everything else is the same
// code. Each platform is one folder of engine/platform/.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Input.h"
#include "engine/core/Log.h"

struct PlatformOptions {
    std::string title = "Hammer & Haggle";
    int width = 1280, height = 720;  // the window's size, or a headless screen's when given
    bool screenGiven = false;        // the size was asked for (a headless run otherwise uses 1920 x 1080)
    bool vsync = true;
    bool frameCap = true;  // honour Time::targetFrameRate(); off for benchmarks
};

class Platform {
public:
    virtual ~Platform() = default;
    // "" when the platform is ready (a window is open, or nothing is needed).
    virtual std::string Open(const PlatformOptions& options) = 0;
    // Called before the first Present, after the first scene has loaded and its first update ran:
    // what Open left to finish meanwhile (a browser's shaders compile in another process); "" when
    // fine, else why the run cannot draw.
    virtual std::string FinishOpening() { return {}; }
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
    // The parts of the screen a notch or a rounded corner hides, in screen pixels (none on a
    // desktop). Asked once a frame; the layout keeps controls and text out of them.
    virtual Insets SafeArea() { return {}; }
    // The per-user data folder when none is given (desktop: the platform's per-user path).
    virtual std::string DefaultDataFolder() { return {}; }

    // The main loop: `step` once a frame until it says stop. A desktop returns when the loop is
    // over; a browser returns at once and calls `step` from its animation frames, after its
    // stored data folder has loaded.
    virtual void Run(std::function<bool()> step) {
        while (step()) {
        }
    }
    // The folder the program was started from ("" when unknown).
    virtual std::string ExecutableFolder() = 0;
    // A fresh, empty folder of the machine's temporary files.
    virtual std::string MakeTemporaryFolder() = 0;

    // A page has no files of its own: no paths from the command line, the packed assets only.
    virtual bool sandboxed() const { return false; }
    // Where the developer log goes instead of the standard output (the browser's console).
    virtual Log::Sink LogSink() { return {}; }
    // Moments of the start-up ("first scene loaded"), kept by a page for its load bench.
    virtual void Milestone(const std::string& /*name*/) {}
    // Told once the run has ended, with its exit status.
    virtual void Stopped(int /*status*/) {}
    // A developer run takes commands from outside (a page's window.smithyDev.run).
    virtual void ListenForCommands(std::function<void(const std::string&)> /*run*/) {}
    // Whether the main loop goes on after Run returned (a page's): the platform must then stay.
    virtual bool running() const { return false; }
};

// The window platform this build was made with (SDL on a desktop, the page in a browser); null
// in a build without a window.
std::unique_ptr<Platform> MakeWindowPlatform();
