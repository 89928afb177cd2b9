/*
 * Feeds hand-made events to an InputState one frame at a time and checks what it reports, then
 * checks how Screen fits its layout into windows of many shapes. Presses, releases and touch
 * phases depend on the frames before, so each BeginFrame call moves the state on, even with no
 * events. Screen's size and safe area are shared by the whole process; the mapping tests set them
 * before reading and return to 1920 x 1080 at the end.
 */
#include <cmath>
#include <gtest/gtest.h>

#include "engine/core/Input.h"

namespace {
// The defaults let a mouse event leave out the finger and the key; a key event has to fill the
// places before its key.
InputEvent Ev(InputEvent::Type t, Vec2 p = {}, int id = 0, Key k = Key::None) {
    InputEvent e;
    e.type = t;
    e.position = p;
    e.id = id;
    e.key = k;
    return e;
}
using T = InputEvent::Type;

TEST(InputSnapshot, KeysAreDownHeldAndUpInTheirFrames) {
    InputState s;
    s.BeginFrame({Ev(T::KeyDown, {}, 0, Key::Space)});
    EXPECT_TRUE(s.GetKeyDown(Key::Space));
    EXPECT_TRUE(s.GetKey(Key::Space));
    EXPECT_TRUE(s.anyKeyDown());
    // An empty frame ends the "down" report, but the key stays held until a release arrives.
    s.BeginFrame({});
    EXPECT_FALSE(s.GetKeyDown(Key::Space));
    EXPECT_TRUE(s.GetKey(Key::Space));
    EXPECT_FALSE(s.anyKeyDown());
    s.BeginFrame({Ev(T::KeyUp, {}, 0, Key::Space)});
    EXPECT_TRUE(s.GetKeyUp(Key::Space));
    EXPECT_FALSE(s.GetKey(Key::Space));
}

TEST(InputSnapshot, APressAndReleaseInOneFrameStillShowsAsAPress) {
    InputState s;
    s.BeginFrame({Ev(T::KeyDown, {}, 0, Key::P), Ev(T::KeyUp, {}, 0, Key::P)});
    EXPECT_TRUE(s.GetKeyDown(Key::P));
    // The release came in the same frame as the press but is reported one frame later, so a quick
    // tap is not lost to code that polls once a frame.
    s.BeginFrame({});
    EXPECT_TRUE(s.GetKeyUp(Key::P));
    EXPECT_FALSE(s.GetKey(Key::P));
}

TEST(InputSnapshot, TouchPhasesFollowTheFinger) {
    InputState s;
    s.BeginFrame({Ev(T::TouchDown, {10, 10}, 3)});
    ASSERT_EQ(s.touchCount(), 1);
    EXPECT_EQ(s.GetTouch(0).phase, TouchPhase::Began);
    // GetTouch takes a place in the list, not a finger's number: finger 3 is at index 0.
    EXPECT_EQ(s.GetTouch(0).fingerId, 3);
    EXPECT_TRUE(s.anyKeyDown());  // a tap strikes like a key
    s.BeginFrame({});
    EXPECT_EQ(s.GetTouch(0).phase, TouchPhase::Stationary);
    s.BeginFrame({Ev(T::TouchMove, {15, 12}, 3)});
    EXPECT_EQ(s.GetTouch(0).phase, TouchPhase::Moved);
    // From (10, 10) to (15, 12).
    EXPECT_EQ(s.GetTouch(0).deltaPosition, (Vec2{5, 2}));
    // A cancelled touch is still listed in its last frame, so its phase can be read, and is
    // dropped in the next.
    s.BeginFrame({Ev(T::TouchCancel, {15, 12}, 3)});
    EXPECT_EQ(s.GetTouch(0).phase, TouchPhase::Canceled);
    s.BeginFrame({});
    EXPECT_EQ(s.touchCount(), 0);
}

TEST(InputSnapshot, TheMouseIsAlsoTouchZero) {
    InputState s;
    // One press shows both as button 0 and as a touch with finger 0.
    s.BeginFrame({Ev(T::MouseDown, {100, 50})});
    EXPECT_TRUE(s.GetMouseButtonDown(0));
    ASSERT_EQ(s.touchCount(), 1);
    EXPECT_EQ(s.GetTouch(0).fingerId, 0);
    EXPECT_EQ(s.GetTouch(0).position, (Vec2{100, 50}));
    s.BeginFrame({Ev(T::MouseMove, {120, 50})});
    EXPECT_EQ(s.GetTouch(0).phase, TouchPhase::Moved);
    s.BeginFrame({Ev(T::MouseUp, {120, 50})});
    EXPECT_TRUE(s.GetMouseButtonUp(0));
    EXPECT_EQ(s.GetTouch(0).phase, TouchPhase::Ended);
}

TEST(InputSnapshot, TwoFingersAreTrackedApart) {
    InputState s;
    s.BeginFrame({Ev(T::TouchDown, {1, 1}, 0), Ev(T::TouchDown, {9, 9}, 1)});
    ASSERT_EQ(s.touchCount(), 2);
    // The lifted finger keeps its index for this frame. In the next it is gone and finger 1 moves
    // down to index 0, so a finger must be followed by its fingerId.
    s.BeginFrame({Ev(T::TouchUp, {1, 1}, 0), Ev(T::TouchMove, {8, 9}, 1)});
    EXPECT_EQ(s.GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(s.GetTouch(1).phase, TouchPhase::Moved);
    s.BeginFrame({});
    ASSERT_EQ(s.touchCount(), 1);
    EXPECT_EQ(s.GetTouch(0).fingerId, 1);
}

TEST(ScreenMapping, TheLayoutIsAsWideAsTheScreenFromFourByThreeToTwentyOneByNine) {
    // The layout is 1080 high, with a width held between 1440 (4:3) and 2520 (21:9). The 915 x 412
    // phone falls between and gets about 2398.5.
    const struct {
        int w, h;
        float width;  // of the layout
        float barX, barY;
    } cases[] = {
        {1920, 1080, 1920, 0, 0},
        {2520, 1080, 2520, 0, 0},
        {1440, 1080, 1440, 0, 0},
        {915, 412, 1080.0f * 915 / 412, 0, 0},  // a phone in landscape, 20:9
        {1024, 768, 1440, 0, 0},                // a tablet, 4:3
        {1280, 720, 1920, 0, 0},
        {1000, 1000, 1440, 0, (1000 - 1080 * 1000.0f / 1440) / 2},  // squarer than 4:3: bars above and below
        {3000, 1000, 2520, (3000 - 2520 * 1000.0f / 1080) / 2, 0},  // wider than 21:9: bars beside
    };
    for (const auto& c : cases) {
        Screen::SetSize(c.w, c.h);
        EXPECT_FLOAT_EQ(Screen::ReferenceWidth(), c.width) << c.w << "x" << c.h;
        // The smaller ratio makes the whole layout fit. At 1000 x 1000 it is 1000 / 1440, so the
        // layout is 750 pixels high and leaves bars of 125 above and below.
        EXPECT_FLOAT_EQ(Screen::ReferenceScale(), std::min(c.w / c.width, c.h / 1080.0f)) << c.w << "x" << c.h;
        // The layout's origin lands just inside the bars, so its screen position is the bars'
        // size.
        const Vec2 corner = Screen::ReferenceToScreen({0, 0});
        EXPECT_NEAR(corner.x, c.barX, 1e-2) << c.w << "x" << c.h;
        EXPECT_NEAR(corner.y, c.barY, 1e-2) << c.w << "x" << c.h;
        const Vec2 centre = Screen::ReferenceToScreen({c.width / 2, 540});
        EXPECT_NEAR(centre.x, c.w / 2.0f, 1e-2) << c.w << "x" << c.h;
        EXPECT_NEAR(centre.y, c.h / 2.0f, 1e-2) << c.w << "x" << c.h;
        const Vec2 back = Screen::ScreenToReference(Screen::ReferenceToScreen({123, 456}));
        EXPECT_NEAR(back.x, 123, 1e-2);
        EXPECT_NEAR(back.y, 456, 1e-2);
    }
    Screen::SetSize(1920, 1080);
}

TEST(ScreenMapping, SafeAreaInsetsBecomeLayoutUnitsOutsideAnyBar) {
    Screen::SetSize(1830, 824);  // a 915 x 412 phone at two pixels a point
    // The order is left, right, top, bottom, in screen pixels.
    Screen::SetSafeArea({94, 94, 0, 42});
    // Screen pixels per layout unit, about 0.763, so an inset of 94 pixels becomes about 123.2
    // units.
    const float s = 824.0f / 1080;
    EXPECT_NEAR(Screen::SafeAreaInsets().left, 94 / s, 1e-2);
    EXPECT_NEAR(Screen::SafeAreaInsets().bottom, 42 / s, 1e-2);
    const Rect safe = Screen::SafeReferenceRect();
    EXPECT_NEAR(safe.x, 94 / s, 1e-2);
    // 188 is the left and right insets together.
    EXPECT_NEAR(safe.w, Screen::ReferenceWidth() - 188 / s, 1e-2);
    EXPECT_NEAR(safe.h, 1080 - 42 / s, 1e-2);
    // Wider than 21:9, the bars beside the layout already cover a notch narrower than they are.
    Screen::SetSize(3000, 1000);
    Screen::SetSafeArea({100, 400, 0, 0});
    // Each bar is about 333.3 pixels. The 100 on the left disappears behind it; of the 400 on the
    // right 66.7 pixels remain, which are 72 layout units.
    const float bar = (3000 - 2520 * 1000.0f / 1080) / 2;
    EXPECT_FLOAT_EQ(Screen::SafeAreaInsets().left, 0);
    EXPECT_NEAR(Screen::SafeAreaInsets().right, (400 - bar) * 1080 / 1000.0f, 1e-2);
    // Nonsense from a page never takes more than a third of the layout, nor goes negative.
    Screen::SetSafeArea({-5, 1e9f, std::nanf(""), 0});
    EXPECT_FLOAT_EQ(Screen::SafeAreaInsets().left, 0);
    // The cap is a third of the layout's width, 840 units here; the negative and the NaN inset
    // both become 0.
    EXPECT_FLOAT_EQ(Screen::SafeAreaInsets().right, 2520.0f / 3);
    EXPECT_FLOAT_EQ(Screen::SafeAreaInsets().top, 0);
    // The insets outlast a change of size, so they are cleared as well, or later tests would start
    // with them.
    Screen::SetSafeArea({});
    Screen::SetSize(1920, 1080);
}
}  // namespace
