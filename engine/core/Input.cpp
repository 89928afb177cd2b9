#include "engine/core/Input.h"

#include <algorithm>
#include <cmath>
#include <cctype>

#include "engine/core/Engine.h"

namespace {
// Every key's name from Key::A on, in the enum's order; a second name that scripts may use too
// follows its key's first after a '|'. One text rather than a table of keys and pointers.
constexpr std::string_view kKeyNames =
    "A B C D E F G H I J K L M N O P Q R S T U V W X Y Z 0 1 2 3 4 5 6 7 8 9 Space Escape Return|Enter "
    "Backspace Tab Delete LeftArrow|Left RightArrow|Right UpArrow|Up DownArrow|Down LeftShift RightShift "
    "LeftControl RightControl LeftAlt RightAlt F1 F2 F3 F4 F5 F6 F7 F8 F9 F10 F11 F12 Minus Period Comma";

// Calls found(key, name) for each name in order until it answers true.
template <class Found>
void EachKeyName(Found found) {
    int key = static_cast<int>(Key::A);
    for (size_t i = 0; i < kKeyNames.size(); ++key) {
        size_t end = kKeyNames.find(' ', i);
        if (end == std::string_view::npos) end = kKeyNames.size();
        const std::string_view names = kKeyNames.substr(i, end - i);
        const size_t bar = names.find('|');
        if (found(static_cast<Key>(key), names.substr(0, bar))) return;
        if (bar != std::string_view::npos && found(static_cast<Key>(key), names.substr(bar + 1))) return;
        i = end + 1;
    }
}

bool SameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// Without an engine (a test of one class) input and screen are process-wide ones.
InputState& Current() {
    if (Engine* e = Engine::TryCurrent()) return e->input();
    static InputState detached;
    return detached;
}

ScreenSize& Size() {
    if (Engine* e = Engine::TryCurrent()) return e->screen();
    static ScreenSize detached;
    return detached;
}
}  // namespace

std::optional<Key> KeyFromName(std::string_view name) {
    std::optional<Key> key;
    EachKeyName([&](Key k, std::string_view n) {
        if (SameName(name, n)) key = k;
        return key.has_value();
    });
    return key;
}

std::string_view KeyName(Key key) {
    std::string_view name = "None";
    EachKeyName([&](Key k, std::string_view n) {
        if (k == key) name = n;
        return k == key;
    });
    return name;
}

void InputState::Reset() { *this = InputState{}; }

bool InputState::anyKey() const {
    return std::any_of(held_.begin(), held_.end(), [](bool b) { return b; }) || mouseHeld_[0] || mouseHeld_[1] ||
           mouseHeld_[2] || !touches_.empty();
}

void InputState::ConsumeKeyDown(Key k) {
    const size_t i = Index(k);
    if (i >= kKeys || !down_[i]) return;
    down_[i] = false;
    // Still "any key" if something else went down: another key, a mouse button or a finger.
    anyKeyDown_ = std::any_of(down_.begin(), down_.end(), [](bool b) { return b; }) || mouseDown_[0] ||
                  mouseDown_[1] || mouseDown_[2] ||
                  std::any_of(touches_.begin(), touches_.end(), [](const Touch& t) { return t.phase == TouchPhase::Began; });
}

void InputState::BeginFrame(const std::vector<InputEvent>& events) {
    // Only the events below set these: after a frame without any they are clear already.
    if (eventsRead_) {
        down_.fill(false);
        up_.fill(false);
        mouseDown_.fill(false);
        mouseUp_.fill(false);
        eventsRead_ = false;
    }
    anyKeyDown_ = false;
    scroll_ = {};
    text_.clear();
    // Touches that ended last frame are gone; the rest are stationary until they move.
    std::erase_if(touches_,
                  [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
    for (Touch& t : touches_) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = {};
    }

    if (deferred_.empty() && events.empty()) return;  // most frames bring no input
    eventsRead_ = true;
    std::vector<InputEvent> queue;
    queue.swap(deferred_);
    queue.insert(queue.end(), events.begin(), events.end());
    for (const InputEvent& e : queue) {
        const size_t k = Index(e.key);
        switch (e.type) {
            case InputEvent::Type::KeyDown:
                if (e.key == Key::None || k >= kKeys) break;
                if (up_[k]) {
                    deferred_.push_back(e);
                    break;
                }
                if (!held_[k]) {
                    down_[k] = true;
                    anyKeyDown_ = true;
                }
                held_[k] = true;
                break;
            case InputEvent::Type::KeyUp:
                if (e.key == Key::None || k >= kKeys) break;
                if (down_[k]) {
                    deferred_.push_back(e);
                    break;
                }  // a press and release in one frame: release next frame
                if (held_[k]) up_[k] = true;
                held_[k] = false;
                break;
            case InputEvent::Type::MouseDown:
                mouse_ = e.position;
                if (e.button < 0 || e.button > 2) break;
                if (mouseUp_[static_cast<size_t>(e.button)]) {
                    deferred_.push_back(e);
                    break;
                }
                if (!mouseHeld_[static_cast<size_t>(e.button)]) {
                    mouseDown_[static_cast<size_t>(e.button)] = true;
                    anyKeyDown_ = true;
                }
                mouseHeld_[static_cast<size_t>(e.button)] = true;
                if (e.button == 0) TouchDown(0, e.position);  // the mouse is finger 0 too
                break;
            case InputEvent::Type::MouseUp:
                if (e.button < 0 || e.button > 2) break;
                if (mouseDown_[static_cast<size_t>(e.button)]) {
                    deferred_.push_back(e);
                    break;
                }
                mouse_ = e.position;
                if (mouseHeld_[static_cast<size_t>(e.button)]) mouseUp_[static_cast<size_t>(e.button)] = true;
                mouseHeld_[static_cast<size_t>(e.button)] = false;
                if (e.button == 0) TouchUp(0, e.position, false);
                break;
            case InputEvent::Type::MouseMove:
                mouse_ = e.position;
                if (mouseHeld_[0]) TouchMove(0, e.position);
                break;
            case InputEvent::Type::TouchDown: {
                auto it =
                    std::find_if(touches_.begin(), touches_.end(), [&](const Touch& t) { return t.fingerId == e.id; });
                if (it != touches_.end() && (it->phase == TouchPhase::Ended || it->phase == TouchPhase::Canceled)) {
                    deferred_.push_back(e);
                    break;
                }
                TouchDown(e.id, e.position);
                anyKeyDown_ = true;  // a tap counts as "any key" so touch games need no keyboard
                break;
            }
            case InputEvent::Type::TouchMove: TouchMove(e.id, e.position); break;
            case InputEvent::Type::TouchUp:
            case InputEvent::Type::TouchCancel: {
                auto it =
                    std::find_if(touches_.begin(), touches_.end(), [&](const Touch& t) { return t.fingerId == e.id; });
                if (it != touches_.end() && it->phase == TouchPhase::Began) {
                    deferred_.push_back(e);
                    break;
                }
                TouchUp(e.id, e.position, e.type == InputEvent::Type::TouchCancel);
                break;
            }
            case InputEvent::Type::Text: text_ += e.text; break;
            case InputEvent::Type::MouseWheel: scroll_ = scroll_ + e.scroll; break;
        }
    }
}

void InputState::TouchDown(int id, Vec2 p) {
    auto it = std::find_if(touches_.begin(), touches_.end(), [&](const Touch& t) { return t.fingerId == id; });
    if (it != touches_.end()) {  // a down for a finger we think is down: treat as a move
        it->deltaPosition = p - it->position;
        it->position = p;
        return;
    }
    touches_.push_back(Touch{id, TouchPhase::Began, p, {}});
    anyKeyDown_ = true;
}

void InputState::TouchMove(int id, Vec2 p) {
    auto it = std::find_if(touches_.begin(), touches_.end(), [&](const Touch& t) { return t.fingerId == id; });
    if (it == touches_.end()) return;
    it->deltaPosition = it->deltaPosition + (p - it->position);
    it->position = p;
    if (it->phase != TouchPhase::Began && it->deltaPosition != Vec2{}) it->phase = TouchPhase::Moved;
}

void InputState::TouchUp(int id, Vec2 p, bool cancel) {
    auto it = std::find_if(touches_.begin(), touches_.end(), [&](const Touch& t) { return t.fingerId == id; });
    if (it == touches_.end()) return;
    it->deltaPosition = it->deltaPosition + (p - it->position);
    it->position = p;
    it->phase = cancel ? TouchPhase::Canceled : TouchPhase::Ended;
}

bool Input::GetKey(Key k) { return Current().GetKey(k); }
bool Input::GetKeyDown(Key k) { return Current().GetKeyDown(k); }
bool Input::GetKeyUp(Key k) { return Current().GetKeyUp(k); }
bool Input::anyKeyDown() { return Current().anyKeyDown(); }
bool Input::anyKey() { return Current().anyKey(); }
bool Input::GetMouseButton(int b) { return Current().GetMouseButton(b); }
bool Input::GetMouseButtonDown(int b) { return Current().GetMouseButtonDown(b); }
bool Input::GetMouseButtonUp(int b) { return Current().GetMouseButtonUp(b); }
Vec2 Input::mousePosition() { return Current().mousePosition(); }
Vec2 Input::mouseScrollDelta() { return Current().mouseScrollDelta(); }
int Input::touchCount() { return Current().touchCount(); }
Touch Input::GetTouch(int i) {
    if (i < 0 || i >= Current().touchCount()) return Touch{};
    return Current().GetTouch(i);
}
const std::string& Input::inputString() { return Current().inputString(); }
InputState& Input::State() { return Current(); }

int Screen::width() { return Size().w; }
int Screen::height() { return Size().h; }
void Screen::SetSize(int w, int h) {
    Size().w = std::max(1, w);
    Size().h = std::max(1, h);
}
namespace {
// How the layout sits on the screen, worked out in one go for the answers below that need
// several parts of it (the arithmetic is the same whichever asks).
struct LayoutFit {
    float width, scale;
    Vec2 offset;  // the bars' size on the left and at the bottom
};
LayoutFit FitOf(const ScreenSize& size) {
    // Asked for every element drawn each frame, of a screen that rarely changes size.
    thread_local struct {
        int w = 0, h = 0;
        LayoutFit fit{};
    } last;
    if (size.w == last.w && size.h == last.h) return last.fit;
    const float w = static_cast<float>(size.w), h = static_cast<float>(size.h);
    const float shape = w / h;
    const float refW = std::clamp(Screen::kReferenceHeight * shape, Screen::kNarrowestWidth, Screen::kWidestWidth);
    const float s = std::min(w / refW, h / Screen::kReferenceHeight);
    last = {size.w, size.h, {refW, s, {(w - refW * s) / 2, (h - Screen::kReferenceHeight * s) / 2}}};
    return last.fit;
}
}  // namespace

float Screen::ReferenceWidth() { return FitOf(Size()).width; }
Rect Screen::ReferenceRect() { return {0, 0, ReferenceWidth(), kReferenceHeight}; }
void Screen::SetSafeArea(Insets pixels) {
    auto sane = [](float v) { return std::isfinite(v) ? std::max(0.0f, v) : 0.0f; };
    Size().safe = {sane(pixels.left), sane(pixels.right), sane(pixels.top), sane(pixels.bottom)};
}
Insets Screen::SafeAreaPixels() { return Size().safe; }
Screen::Shape Screen::Now() {
    const ScreenSize& size = Size();
    return {size.w, size.h, size.safe};
}
Insets Screen::SafeAreaInsets() {
    const ScreenSize& size = Size();
    const Insets px = size.safe;
    // Asked for every element laid out, of a screen and safe area that rarely change.
    thread_local struct {
        int w = 0, h = 0;
        Insets px, insets;
    } last;
    if (size.w == last.w && size.h == last.h && px == last.px) return last.insets;
    const LayoutFit fit = FitOf(size);
    const float s = std::max(fit.scale, 1e-6f);
    // A bar already keeps the layout away from that edge of the screen.
    const Vec2 bar = fit.offset + Vec2{0, 0} * fit.scale;
    auto in = [&](float inset, float barSize) { return std::max(0.0f, inset - barSize) / s; };
    Insets r{in(px.left, bar.x), in(px.right, bar.x), in(px.top, bar.y), in(px.bottom, bar.y)};
    // Never more than a third of the layout from one side: a page reporting nonsense still plays.
    const float maxX = fit.width / 3, maxY = kReferenceHeight / 3;
    r = {std::min(r.left, maxX), std::min(r.right, maxX), std::min(r.top, maxY), std::min(r.bottom, maxY)};
    last = {size.w, size.h, px, r};
    return r;
}
Rect Screen::SafeReferenceRect() {
    const Insets i = SafeAreaInsets();
    return {i.left, i.bottom, ReferenceWidth() - i.left - i.right, kReferenceHeight - i.top - i.bottom};
}
float Screen::ReferenceScale() { return FitOf(Size()).scale; }
Vec2 Screen::ReferenceToScreen(Vec2 p) {
    const LayoutFit fit = FitOf(Size());
    return fit.offset + p * fit.scale;
}
Vec2 Screen::ScreenToReference(Vec2 p) {
    const LayoutFit fit = FitOf(Size());
    return (p - fit.offset) / fit.scale;
}
