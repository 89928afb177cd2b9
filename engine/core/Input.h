#pragma once
// The input snapshot: what the keyboard, mouse and touch screen did this frame.
// Positions are screen pixels with the origin at the bottom left.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

enum class Key : int {
    None = 0,
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Alpha0,
    Alpha1,
    Alpha2,
    Alpha3,
    Alpha4,
    Alpha5,
    Alpha6,
    Alpha7,
    Alpha8,
    Alpha9,
    Space,
    Escape,
    Return,
    Backspace,
    Tab,
    Delete,
    LeftArrow,
    RightArrow,
    UpArrow,
    DownArrow,
    LeftShift,
    RightShift,
    LeftControl,
    RightControl,
    LeftAlt,
    RightAlt,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    Minus,
    Period,
    Comma,
    Count
};

// "Space", "Escape", "P", "1"...: the names scripts and settings use. Case-insensitive.
std::optional<Key> KeyFromName(std::string_view name);
std::string_view KeyName(Key key);

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    TouchPhase phase = TouchPhase::Began;
    Vec2 position;
    Vec2 deltaPosition;
};

// One thing the platform saw; a frame's events are applied in order.
struct InputEvent {
    enum class Type {
        KeyDown,
        KeyUp,
        MouseDown,
        MouseUp,
        MouseMove,
        TouchDown,
        TouchMove,
        TouchUp,
        TouchCancel,
        Text,
        MouseWheel
    };
    Type type = Type::KeyDown;
    Key key = Key::None;
    int button = 0;  // mouse button: 0 left, 1 right, 2 middle
    int id = 0;      // touch id
    Vec2 position;
    std::string text;  // typed characters (Type::Text)
    Vec2 scroll;       // wheel notches (Type::MouseWheel): y > 0 away from the user
};

class InputState {
public:
    // Starts a frame: clears what happened last frame, then applies the events.
    void BeginFrame(const std::vector<InputEvent>& events);
    void Reset();

    bool GetKey(Key k) const { return held_[Index(k)]; }
    bool GetKeyDown(Key k) const { return down_[Index(k)]; }
    bool GetKeyUp(Key k) const { return up_[Index(k)]; }
    bool anyKeyDown() const { return anyKeyDown_; }
    bool anyKey() const;
    // The UI took this frame's press of `k` (a Tab that moved the focus, an Enter that pressed a
    // control): the game no longer sees it go down, nor counts it as "any key".
    void ConsumeKeyDown(Key k);

    bool GetMouseButton(int b) const { return b >= 0 && b < 3 && mouseHeld_[b]; }
    bool GetMouseButtonDown(int b) const { return b >= 0 && b < 3 && mouseDown_[b]; }
    bool GetMouseButtonUp(int b) const { return b >= 0 && b < 3 && mouseUp_[b]; }
    Vec2 mousePosition() const { return mouse_; }
    Vec2 mouseScrollDelta() const { return scroll_; }  // wheel notches this frame

    int touchCount() const { return static_cast<int>(touches_.size()); }
    const Touch& GetTouch(int i) const { return touches_.at(static_cast<size_t>(i)); }
    const std::vector<Touch>& touches() const { return touches_; }
    const std::string& inputString() const { return text_; }

private:
    static size_t Index(Key k) { return static_cast<size_t>(k); }
    void TouchDown(int id, Vec2 p);
    void TouchMove(int id, Vec2 p);
    void TouchUp(int id, Vec2 p, bool cancel);

    static constexpr size_t kKeys = static_cast<size_t>(Key::Count);
    std::array<bool, kKeys> held_{}, down_{}, up_{};
    std::array<bool, 3> mouseHeld_{}, mouseDown_{}, mouseUp_{};
    bool eventsRead_ = false;  // the last frame read events (which may have set the arrays above)
    bool anyKeyDown_ = false;
    Vec2 mouse_;
    Vec2 scroll_;
    std::vector<Touch> touches_;
    std::vector<InputEvent> deferred_;  // releases that came in the same frame as their press
    std::string text_;
};

// The game's view of the current snapshot.
class Input {
public:
    static bool GetKey(Key k);
    static bool GetKeyDown(Key k);
    static bool GetKeyUp(Key k);
    static bool anyKeyDown();
    static bool anyKey();
    static bool GetMouseButton(int b);
    static bool GetMouseButtonDown(int b);
    static bool GetMouseButtonUp(int b);
    static Vec2 mousePosition();
    static Vec2 mouseScrollDelta();
    static int touchCount();
    static Touch GetTouch(int i);
    static const std::string& inputString();

    static InputState& State();
};

// The screen the game draws on, in pixels, and the landscape reference layout it is designed for.
// The layout is always 1080 units tall; its width follows the screen's shape from 4:3 (1440) to
// 21:9 (2520), so a phone or a tablet is filled edge to edge. Only a screen beyond those shapes
// shows bars (beside or above and below the nearest of the two).
class Screen {
public:
    static constexpr float kReferenceHeight = 1080;
    static constexpr float kNarrowestWidth = 1440, kWidestWidth = 2520, kDefaultWidth = 1920;
    static int width();
    static int height();
    static void SetSize(int w, int h);
    // The layout's width for the current screen, and the whole layout as a rectangle.
    static float ReferenceWidth();
    static Rect ReferenceRect();
    // The parts of the screen a notch or a rounded corner hides, in screen pixels (from the
    // platform) and in layout units; controls and text keep out of them.
    static void SetSafeArea(Insets pixels);
    static Insets SafeAreaPixels();
    // Everything the layout answers below are worked out from (size and safe area in pixels), in
    // one call, for a caller that keeps answers until it changes.
    struct Shape {
        int w = 0, h = 0;
        Insets safePixels;
    };
    static Shape Now();
    static Insets SafeAreaInsets();
    static Rect SafeReferenceRect();
    // Mapping between the reference layout and screen pixels (bars only beyond 4:3 and 21:9).
    static float ReferenceScale();
    static Vec2 ReferenceToScreen(Vec2 p);
    static Vec2 ScreenToReference(Vec2 p);
};
