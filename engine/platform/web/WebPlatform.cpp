#include "engine/platform/web/WebPlatform.h"

#include <emscripten/em_js.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/services/Services.h"
#include "engine/platform/web/WebDataFolder.h"
#include "engine/platform/web/WebHaptics.h"
#include "engine/platform/web/WebKeys.h"
#include "engine/platform/web/WebPictures.h"

// The page's audio contexts (kept by pre.js) go quiet while the page is hidden.
// clang-format off
EM_JS(void, smithy_audio_set_hidden, (int hidden), {
    if (Module.smithyAudio) Module.smithyAudio.setHidden(!!hidden);
});
// clang-format on

// clang-format off
// The page's safe area (a notch, rounded corners, a home bar) in CSS pixels, measured on a hidden
// element padded by env(safe-area-inset-*); zeros where the browser has none.
EM_JS(double, smithy_safe_inset, (int side), {
    var probe = document.getElementById("safe-area");
    if (!probe) return 0;
    var style = getComputedStyle(probe);
    var names = ["paddingLeft", "paddingRight", "paddingTop", "paddingBottom"];
    var v = parseFloat(style[names[side]]);
    return isFinite(v) && v > 0 ? v : 0;
});
// clang-format on

namespace {
constexpr const char* kCanvas = "#canvas";
// A big window at a high pixel ratio would fill 8 million pixels a frame; this many
// is sharp enough on any phone and keeps the frame cheap.
constexpr double kMaxPixels = 2560.0 * 1440.0;

WebPlatform& Self(void* user) { return *static_cast<WebPlatform*>(user); }

Vec2 ToScreen(WebPlatform& p, long clientX, long clientY) {
    const float r = p.pixelRatio();
    return {static_cast<float>(clientX) * r, static_cast<float>(p.height()) - static_cast<float>(clientY) * r};
}

EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* e, void* user) {
    auto& p = Self(user);
    InputEvent::Type t = InputEvent::Type::TouchMove;
    if (type == EMSCRIPTEN_EVENT_TOUCHSTART) t = InputEvent::Type::TouchDown;
    else if (type == EMSCRIPTEN_EVENT_TOUCHEND) t = InputEvent::Type::TouchUp;
    else if (type == EMSCRIPTEN_EVENT_TOUCHCANCEL) t = InputEvent::Type::TouchCancel;
    for (int i = 0; i < e->numTouches; ++i) {
        const EmscriptenTouchPoint& tp = e->touches[i];
        if (!tp.isChanged) continue;
        const int id = p.FingerId(tp.identifier, t == InputEvent::Type::TouchDown);
        if (id < 0) continue;
        InputEvent ev;
        ev.type = t;
        ev.id = id;
        ev.position = ToScreen(p, tp.clientX, tp.clientY);
        p.Push(ev);
        if (t == InputEvent::Type::TouchUp || t == InputEvent::Type::TouchCancel) p.LiftFinger(id);
    }
    // Handled: no scrolling, zooming, long-press menu or made-up mouse events.
    return EM_TRUE;
}

int EngineButton(unsigned short browserButton) {
    if (browserButton == 1) return 2;  // the browser's middle is the engine's 2
    if (browserButton == 2) return 1;
    return browserButton;
}

EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* e, void* user) {
    auto& p = Self(user);
    InputEvent ev;
    ev.position = ToScreen(p, e->clientX, e->clientY);
    ev.button = EngineButton(e->button);
    if (type == EMSCRIPTEN_EVENT_MOUSEDOWN) ev.type = InputEvent::Type::MouseDown;
    else if (type == EMSCRIPTEN_EVENT_MOUSEUP) ev.type = InputEvent::Type::MouseUp;
    else ev.type = InputEvent::Type::MouseMove;
    if (ev.button > 2) return EM_FALSE;
    p.Push(ev);
    return type == EMSCRIPTEN_EVENT_MOUSEDOWN;
}

EM_BOOL OnWheel(int, const EmscriptenWheelEvent* e, void* user) {
    InputEvent ev;
    ev.type = InputEvent::Type::MouseWheel;
    // The browser reports pixels (or lines); a notch is about 100 pixels or 3 lines. Its y grows
    // towards the user, the engine's away from them.
    const double unit = e->deltaMode == DOM_DELTA_PIXEL ? 100.0 : e->deltaMode == DOM_DELTA_LINE ? 3.0 : 1.0;
    ev.scroll = {static_cast<float>(e->deltaX / unit), static_cast<float>(-e->deltaY / unit)};
    Self(user).Push(ev);
    return EM_TRUE;
}

// One typed character: the key's value when it is a single printable character.
bool IsTypedCharacter(const char* key) {
    const size_t n = std::strlen(key);
    if (n == 0 || static_cast<unsigned char>(key[0]) < 0x20) return false;
    const unsigned char c = static_cast<unsigned char>(key[0]);
    const size_t want = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    return n == want;
}

EM_BOOL OnKey(int type, const EmscriptenKeyboardEvent* e, void* user) {
    auto& p = Self(user);
    if (e->ctrlKey || e->metaKey) return EM_FALSE;  // the browser's own shortcuts
    const Key k = KeyFromBrowserCode(e->code);
    bool handled = false;
    if (k != Key::None) {
        if (type == EMSCRIPTEN_EVENT_KEYDOWN && !e->repeat) {
            InputEvent ev;
            ev.type = InputEvent::Type::KeyDown;
            ev.key = k;
            p.Push(ev);
            p.SetKeyHeld(k, true);
        } else if (type == EMSCRIPTEN_EVENT_KEYUP) {
            InputEvent ev;
            ev.type = InputEvent::Type::KeyUp;
            ev.key = k;
            p.Push(ev);
            p.SetKeyHeld(k, false);
        }
        // Function keys stay the browser's (reload, developer tools, full screen).
        handled = k < Key::F1 || k > Key::F12;
    }
    if (type == EMSCRIPTEN_EVENT_KEYDOWN && IsTypedCharacter(e->key)) {
        InputEvent ev;
        ev.type = InputEvent::Type::Text;
        ev.text = e->key;
        p.Push(ev);
        handled = true;
    }
    return handled;
}

EM_BOOL OnBlur(int, const EmscriptenFocusEvent*, void* user) {
    Self(user).ReleaseHeldKeys();
    return EM_FALSE;
}

EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void* user) {
    Self(user).SetHidden(e->hidden);
    return EM_FALSE;
}

EM_BOOL OnContextLost(int, const void*, void*) {
    Log::Error("the browser took the graphics context away; reload the page to go on");
    return EM_TRUE;
}
}  // namespace

WebPlatform::~WebPlatform() { Close(); }

std::string WebPlatform::Open(const PlatformOptions&) {
    EmscriptenWebGLContextAttributes attrs;
    emscripten_webgl_init_context_attributes(&attrs);
    attrs.alpha = EM_FALSE;
    attrs.depth = EM_FALSE;
    attrs.stencil = EM_FALSE;
    attrs.antialias = EM_FALSE;
    attrs.premultipliedAlpha = EM_FALSE;
    attrs.majorVersion = 1;
    attrs.minorVersion = 0;
    // The renderer uses WebGL 1's core alone; turning every extension on (the default) asks the
    // browser for each of them and took some 50 ms of the first frame.
    attrs.enableExtensionsByDefault = EM_FALSE;
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE ctx = emscripten_webgl_create_context(kCanvas, &attrs);
    if (ctx <= 0) return "this browser has no WebGL, which the game needs to draw";
    context_ = static_cast<int>(ctx);
    emscripten_webgl_make_context_current(ctx);
    opened_ = true;
    // The shaders compile in the browser's GPU process while the first scene loads: asked about
    // only in FinishOpening.
    renderer_.Start();
    if (WebPictures::PageDecodes()) renderer_.atlas().DecodePagesOutside(WebPictures::Source());

    Application::SetCanQuit(false);
    Services::ReplaceHaptics(std::make_unique<WebHaptics>());
    emscripten_set_touchstart_callback(kCanvas, this, EM_FALSE, OnTouch);
    emscripten_set_touchmove_callback(kCanvas, this, EM_FALSE, OnTouch);
    emscripten_set_touchend_callback(kCanvas, this, EM_FALSE, OnTouch);
    emscripten_set_touchcancel_callback(kCanvas, this, EM_FALSE, OnTouch);
    emscripten_set_mousedown_callback(kCanvas, this, EM_FALSE, OnMouse);
    // Releases and moves outside the canvas still belong to a drag that began on it.
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE, OnMouse);
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE, OnMouse);
    emscripten_set_wheel_callback(kCanvas, this, EM_FALSE, OnWheel);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE, OnKey);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE, OnKey);
    emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE, OnBlur);
    emscripten_set_visibilitychange_callback(this, EM_FALSE, OnVisibility);
    emscripten_set_webglcontextlost_callback(kCanvas, this, EM_FALSE, OnContextLost);
    FitCanvas();
    EmscriptenVisibilityChangeEvent v;
    if (emscripten_get_visibility_status(&v) == EMSCRIPTEN_RESULT_SUCCESS && v.hidden) SetHidden(true);
    return {};
}

std::string WebPlatform::FinishOpening() {
    if (auto why = renderer_.Finish(); !why.empty()) {
        Close();
        return "cannot start the renderer on WebGL: " + why;
    }
    return {};
}

void WebPlatform::FitCanvas() {
    double cssW = 0, cssH = 0;
    if (emscripten_get_element_css_size(kCanvas, &cssW, &cssH) != EMSCRIPTEN_RESULT_SUCCESS || cssW < 1 || cssH < 1)
        return;
    double ratio = std::max(1.0, emscripten_get_device_pixel_ratio());
    if (cssW * cssH * ratio * ratio > kMaxPixels) ratio = std::max(1.0, std::sqrt(kMaxPixels / (cssW * cssH)));
    const int w = std::max(1, static_cast<int>(std::lround(cssW * ratio)));
    const int h = std::max(1, static_cast<int>(std::lround(cssH * ratio)));
    pixelRatio_ = static_cast<float>(w / cssW);
    if (w == width_ && h == height_) return;
    // A notch moves with a turn of the phone, which always resizes the canvas.
    auto inset = [&](int side) { return static_cast<float>(smithy_safe_inset(side)) * pixelRatio_; };
    safeArea_ = {inset(0), inset(1), inset(2), inset(3)};
    width_ = w;
    height_ = h;
    // The page sizes the canvas before the program starts; setting a size again, even the same
    // one, makes the drawing buffer anew.
    int now[2] = {0, 0};
    if (emscripten_get_canvas_element_size(kCanvas, &now[0], &now[1]) != EMSCRIPTEN_RESULT_SUCCESS || now[0] != w ||
        now[1] != h)
        emscripten_set_canvas_element_size(kCanvas, w, h);
    Screen::SetSize(w, h);
}

bool WebPlatform::Poll(std::vector<InputEvent>& events) {
    FitCanvas();
    if (Application::developerMode()) LogPresses();
    events.insert(events.end(), std::make_move_iterator(queue_.begin()), std::make_move_iterator(queue_.end()));
    queue_.clear();
    return true;
}

void WebPlatform::LogPresses() const {
    // Developer runs say which keys went down and where presses landed in the reference layout:
    // the browser test checks the whole way from the page's events to the engine's.
    for (const InputEvent& e : queue_) {
        if (e.type == InputEvent::Type::KeyDown) {
            Log::Info("web: key " + std::string(KeyName(e.key)) + " down");
        } else if (e.type == InputEvent::Type::TouchDown || e.type == InputEvent::Type::MouseDown) {
            const Vec2 r = Screen::ScreenToReference(e.position);
            const bool touch = e.type == InputEvent::Type::TouchDown;
            Log::Info(std::string(touch ? "web: touch " : "web: mouse ") + std::to_string(touch ? e.id : e.button) +
                      " down at " + std::to_string(std::lround(r.x)) + " " + std::to_string(std::lround(r.y)));
        }
    }
}

double WebPlatform::Now() { return emscripten_get_now() / 1000.0; }

void WebPlatform::Present() {
    // The browser shows the frame when the animation-frame callback returns: no swap here.
    Engine* engine = Engine::TryCurrent();
    if (!engine || context_ <= 0) return;
    renderer_.DrawFrame(*engine, width_, height_);
    // Captures are read before the browser shows the frame (its drawing buffer is cleared
    // then), and land in the data folder, which goes to the browser's storage.
    const bool capturing = Services::ScreenCapture().pendingCount() > 0;
    renderer_.ServeCaptureRequests(width_, height_);
    if (capturing) WebDataFolder::Sync();
}

void WebPlatform::Close() {
    if (!opened_) return;
    opened_ = false;
    renderer_.Shutdown();
    emscripten_html5_remove_all_event_listeners();
    emscripten_webgl_destroy_context(context_);
    context_ = 0;
}

int WebPlatform::FingerId(long identifier, bool add) {
    for (size_t i = 0; i < fingers_.size(); ++i)
        if (fingers_[i] == identifier) return static_cast<int>(i);
    if (!add) return -1;
    for (size_t i = 0; i < fingers_.size(); ++i)
        if (fingers_[i] < 0) {
            fingers_[i] = identifier;
            return static_cast<int>(i);
        }
    fingers_.push_back(identifier);
    return static_cast<int>(fingers_.size() - 1);
}

void WebPlatform::LiftFinger(int id) {
    if (id >= 0 && static_cast<size_t>(id) < fingers_.size()) fingers_[static_cast<size_t>(id)] = -1;
}

void WebPlatform::SetKeyHeld(Key k, bool held) { held_[static_cast<size_t>(k)] = held; }

void WebPlatform::ReleaseHeldKeys() {
    // A key released while another window had the focus never sends its key-up here.
    for (size_t i = 0; i < held_.size(); ++i) {
        if (!held_[i]) continue;
        held_[i] = false;
        InputEvent ev;
        ev.type = InputEvent::Type::KeyUp;
        ev.key = static_cast<Key>(i);
        Push(ev);
    }
}

void WebPlatform::SetHidden(bool hidden) {
    if (hidden == paused_) return;
    paused_ = hidden;
    if (hidden) {
        pausedScale_ = Time::timeScale();
        Time::SetTimeScale(0);
        ReleaseHeldKeys();
        Application::WentToBackground();  // the game saves what it must keep
        WebDataFolder::Sync();            // the tab may be closed while hidden
    } else if (Time::timeScale() == 0) {
        Time::SetTimeScale(pausedScale_);
    }
    smithy_audio_set_hidden(hidden ? 1 : 0);
}
