/*
 * Runs the game in an SDL window with an OpenGL context. Open creates the window, context and
 * renderer in that order, and Close undoes them in reverse. Between the two, Poll turns SDL events
 * into engine input and Present draws, swaps and paces the frame. Mouse and touch positions both
 * come out in drawable pixels with the origin at the bottom left, using the sizes that UpdateSize
 * keeps. A null window_ marks the platform as closed, and most methods check it first.
 */
#include "engine/platform/sdl/SdlPlatform.h"

#include <SDL.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/headless/PosixFolders.h"
#include "engine/platform/sdl/SdlKeys.h"

SdlPlatform::SdlPlatform() = default;
// Does nothing more when Close has already run, since window_ is then null.
SdlPlatform::~SdlPlatform() { Close(); }

std::string SdlPlatform::Open(const PlatformOptions& o) {
#ifdef __GLIBC__
    // Start-up makes large buffers that live a moment (a decoded atlas page, a music loop's
    // mix): given back to the system when freed. glibc would otherwise raise its threshold for
    // that after the first such free and keep the later ones in the heap, at its peak.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
    vsync_ = o.vsync;
    frameCap_ = o.frameCap;
    SDL_SetHint(SDL_HINT_VIDEO_HIGHDPI_DISABLED, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");  // the mouse is finger 0 already
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");  // and a touch is not also a mouse
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
        return std::string("cannot start SDL video: ") + SDL_GetError();

    // 1280 x 720, or the largest size of that shape that fits the screen's usable area; a size
    // asked for on the command line exactly (screenshots at a given shape). The window may be
    // resized to any shape afterwards: the layout follows it.
    int w = o.width, h = o.height;
    SDL_Rect usable;
    if (!o.screenGiven && SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) {
        // The tighter side decides and 1 is the ceiling, so the window never grows: 1280 x 720 on
        // a usable 1024 x 768 gives ratios 0.8 and about 1.01, hence 1024 x 576. The height is
        // measured with 40 held back.
        const float fit = std::min({1.0f, static_cast<float>(usable.w) / static_cast<float>(w),
                                    static_cast<float>(usable.h - 40) / static_cast<float>(h)});
        // A ratio of 0.1 or less leaves the requested size as it is.
        if (fit > 0.1f && fit < 1.0f) {
            w = static_cast<int>(static_cast<float>(w) * fit);
            h = static_cast<int>(static_cast<float>(h) * fit);
        }
    }
    const Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    struct Attempt {
        int profile, major, minor;
    };
    // OpenGL ES 2.0 is tried first, then desktop OpenGL 2.1; a profile of 0 means none is asked
    // for.
    const Attempt attempts[] = {{SDL_GL_CONTEXT_PROFILE_ES, 2, 0}, {0, 2, 1}};
    std::string why;
    for (const Attempt& a : attempts) {
        // Without the reset, the second attempt would still ask for the ES profile set by the
        // first.
        SDL_GL_ResetAttributes();
        if (a.profile) SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, a.profile);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, a.major);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, a.minor);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
        // SDL reads the GL attributes when it creates the window, so each attempt needs a new one.
        window_ = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
        if (!window_) {
            why = SDL_GetError();
            continue;
        }
        context_ = SDL_GL_CreateContext(window_);
        if (context_) break;
        // Copied before the window is destroyed, as later SDL calls may replace the error text.
        why = SDL_GetError();
        SDL_DestroyWindow(window_);
        window_ = nullptr;
    }
    if (!window_) {
        // Close returns early without a window, so SDL is shut down directly here.
        SDL_Quit();
        return "cannot open a window with GL ES 2 or GL 2.1: " + why;
    }
    // The renderer's GL calls need a current context, so this comes before Init.
    SDL_GL_MakeCurrent(window_, context_);
    SDL_GL_SetSwapInterval(vsync_ ? 1 : 0);
    if (auto e = renderer_.Init(); !e.empty()) {
        Close();
        return "cannot start the renderer: " + e;
    }
    SDL_StartTextInput();
    UpdateSize();
    // Gives the first Present a real starting time to pace from.
    lastPresent_ = Now();
    return {};
}

void SdlPlatform::UpdateSize() {
    if (!window_) return;
    SDL_GetWindowSize(window_, &winW_, &winH_);
    SDL_GL_GetDrawableSize(window_, &drawW_, &drawH_);
    // Falls back to the window size, at least 1 x 1, so the screen never gets a zero or negative
    // size.
    if (drawW_ <= 0 || drawH_ <= 0) {
        drawW_ = std::max(1, winW_);
        drawH_ = std::max(1, winH_);
    }
    Screen::SetSize(drawW_, drawH_);
}

Vec2 SdlPlatform::MousePixels(int x, int y) const {
    // Window points to drawable pixels (high-DPI), with the origin at the bottom left.
    const float sx = winW_ > 0 ? static_cast<float>(drawW_) / static_cast<float>(winW_) : 1;
    const float sy = winH_ > 0 ? static_cast<float>(drawH_) / static_cast<float>(winH_) : 1;
    // SDL counts y downwards from the top: with a 1280 x 720 window and a 2560 x 1440 drawable,
    // the point (100, 20) becomes (200, 1400).
    return {static_cast<float>(x) * sx, static_cast<float>(drawH_) - static_cast<float>(y) * sy};
}

void SdlPlatform::Translate(const SDL_Event& e, std::vector<InputEvent>& out) {
    InputEvent ev;
    switch (e.type) {
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED)
                UpdateSize();
            // A phone or desktop may close an app that is not in front without asking.
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST || e.window.event == SDL_WINDOWEVENT_MINIMIZED)
                Application::WentToBackground();
            return;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // Auto-repeat is dropped so a held key gives one KeyDown; repeated characters still
            // arrive as text events.
            if (e.key.repeat) return;
            // F11 switches full screen here and is then passed on to the game like other keys.
            if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F11) {
                const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
                SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
                UpdateSize();
            }
            ev.key = KeyFromSdl(e.key.keysym.sym);
            if (ev.key == Key::None) return;
            ev.type = e.type == SDL_KEYDOWN ? InputEvent::Type::KeyDown : InputEvent::Type::KeyUp;
            break;
        }
        case SDL_TEXTINPUT:
            ev.type = InputEvent::Type::Text;
            ev.text = e.text.text;
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // Skips mouse events that SDL made from touches, which would otherwise count a touch
            // twice.
            if (e.button.which == SDL_TOUCH_MOUSEID) return;
            ev.type = e.type == SDL_MOUSEBUTTONDOWN ? InputEvent::Type::MouseDown : InputEvent::Type::MouseUp;
            // Left is 0, right is 1, and the middle and any extra buttons share 2.
            ev.button = e.button.button == SDL_BUTTON_LEFT ? 0 : (e.button.button == SDL_BUTTON_RIGHT ? 1 : 2);
            ev.position = MousePixels(e.button.x, e.button.y);
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) return;
            ev.type = InputEvent::Type::MouseMove;
            ev.position = MousePixels(e.motion.x, e.motion.y);
            break;
        case SDL_MOUSEWHEEL:
            if (e.wheel.which == SDL_TOUCH_MOUSEID) return;
            ev.type = InputEvent::Type::MouseWheel;
            // A flipped wheel reports y with the opposite sign, so it is turned back: -1 becomes
            // 1.
            ev.scroll = {static_cast<float>(e.wheel.x),
                         static_cast<float>(e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y)};
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            const long long fid = static_cast<long long>(e.tfinger.fingerId);
            // SDL's finger ids can be any value, so each finger gets a small number from 1 up for
            // as long as it is down; 0 stays with the mouse.
            auto it = fingers_.find(fid);
            if (it == fingers_.end()) {
                // A move or lift with no recorded press is ignored.
                if (e.type != SDL_FINGERDOWN) return;
                it = fingers_.emplace(fid, nextFinger_++).first;
            }
            ev.id = it->second;
            // Touch positions are fractions of the window with y downwards: (0.25, 0.25) on 1920 x
            // 1080 becomes (480, 810).
            ev.position = {e.tfinger.x * static_cast<float>(drawW_), (1.0f - e.tfinger.y) * static_cast<float>(drawH_)};
            ev.type = e.type == SDL_FINGERDOWN
                          ? InputEvent::Type::TouchDown
                          : (e.type == SDL_FINGERUP ? InputEvent::Type::TouchUp : InputEvent::Type::TouchMove);
            if (e.type == SDL_FINGERUP) fingers_.erase(it);
            // Numbering restarts only when all fingers are up, so a new finger cannot take a
            // number still in use: with 1 lifted and 2 down, the next is 3.
            if (fingers_.empty()) nextFinger_ = 1;
            break;
        }
        default: return;
    }
    out.push_back(std::move(ev));
}

bool SdlPlatform::Poll(std::vector<InputEvent>& events) {
    if (!window_) return false;
    SDL_Event e;
    bool open = true;
    while (SDL_PollEvent(&e)) {
        // A close request does not end the loop, so the rest of the queue is still translated in
        // this call.
        if (e.type == SDL_QUIT || (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE)) open = false;
        else Translate(e, events);
    }
    return open;
}

double SdlPlatform::Now() {
    // Seconds from an arbitrary starting point; only differences between two readings mean
    // anything.
    return static_cast<double>(SDL_GetPerformanceCounter()) / static_cast<double>(SDL_GetPerformanceFrequency());
}

void SdlPlatform::Present() {
    Engine* engine = Engine::TryCurrent();
    if (!window_ || !engine) return;
    renderer_.DrawFrame(*engine, drawW_, drawH_);
    drewFrame_ = true;
    // Captures are served before the swap, while the back buffer still holds this frame.
    renderer_.ServeCaptureRequests(drawW_, drawH_);
    SDL_GL_SwapWindow(window_);
    // The game's requested frame rate, when vsync does not already hold it.
    const int fps = frameCap_ ? Time::targetFrameRate() : 0;
    if (fps > 0) {
        // At 60 fps, with the last present at 10.000 and now 10.010, the next is due at about
        // 10.0167, so the delay is 6 ms after rounding down.
        const double next = lastPresent_ + 1.0 / fps;
        const double now = Now();
        if (next > now) SDL_Delay(static_cast<Uint32>((next - now) * 1000));
    }
    // Taken after the wait, so a late frame does not shorten the ones that follow.
    lastPresent_ = Now();
}

std::string SdlPlatform::SaveScreenshot(const std::string& file) {
    Engine* engine = Engine::TryCurrent();
    if (!window_ || !engine) return "no window to capture";
    // The back buffer is undefined after a swap: draw the last frame again, then read it.
    renderer_.DrawFrame(*engine, drawW_, drawH_);
    Bitmap shot = renderer_.ReadPixels(drawW_, drawH_);
    return shot.Save(file);
}

void SdlPlatform::Close() {
    if (!window_) return;
    // The renderer goes first, while its GL context still exists.
    renderer_.Shutdown();
    SDL_StopTextInput();
    if (context_) SDL_GL_DeleteContext(context_);
    SDL_DestroyWindow(window_);
    context_ = nullptr;
    window_ = nullptr;
    // Matches the subsystems that Open started.
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

std::string SdlPlatform::DefaultDataFolder() {
    char* p = SDL_GetPrefPath("", "HammerAndHaggle");
    if (!p) return {};
    std::string path = p;
    // SDL allocated this string, so it is copied and then released with SDL's own function.
    SDL_free(p);
    return path;
}

std::string SdlPlatform::ExecutableFolder() { return PosixFolders::ExecutableFolder(); }
std::string SdlPlatform::MakeTemporaryFolder() { return PosixFolders::MakeTemporaryFolder(); }

// Only builds the object; the window appears when Open is called.
std::unique_ptr<Platform> MakeWindowPlatform() { return std::make_unique<SdlPlatform>(); }
