#include <gtest/gtest.h>

#include "engine/core/Input.h"

namespace {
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
    s.BeginFrame({});
    EXPECT_TRUE(s.GetKeyUp(Key::P));
    EXPECT_FALSE(s.GetKey(Key::P));
}

TEST(InputSnapshot, TouchPhasesFollowTheFinger) {
    InputState s;
    s.BeginFrame({Ev(T::TouchDown, {10, 10}, 3)});
    ASSERT_EQ(s.touchCount(), 1);
    EXPECT_EQ(s.GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(s.GetTouch(0).fingerId, 3);
    EXPECT_TRUE(s.anyKeyDown());  // a tap strikes like a key
    s.BeginFrame({});
    EXPECT_EQ(s.GetTouch(0).phase, TouchPhase::Stationary);
    s.BeginFrame({Ev(T::TouchMove, {15, 12}, 3)});
    EXPECT_EQ(s.GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(s.GetTouch(0).deltaPosition, (Vec2{5, 2}));
    s.BeginFrame({Ev(T::TouchCancel, {15, 12}, 3)});
    EXPECT_EQ(s.GetTouch(0).phase, TouchPhase::Canceled);
    s.BeginFrame({});
    EXPECT_EQ(s.touchCount(), 0);
}

TEST(InputSnapshot, TheMouseIsAlsoTouchZero) {
    InputState s;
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
    s.BeginFrame({Ev(T::TouchUp, {1, 1}, 0), Ev(T::TouchMove, {8, 9}, 1)});
    EXPECT_EQ(s.GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(s.GetTouch(1).phase, TouchPhase::Moved);
    s.BeginFrame({});
    ASSERT_EQ(s.touchCount(), 1);
    EXPECT_EQ(s.GetTouch(0).fingerId, 1);
}

TEST(ScreenMapping, TheReferenceLayoutIsLetterboxed) {
    Screen::SetSize(1000, 1000);  // a square window: bars above and below
    EXPECT_FLOAT_EQ(Screen::ReferenceScale(), 1000.0f / 1920.0f);
    const Vec2 centre = Screen::ReferenceToScreen({960, 540});
    EXPECT_FLOAT_EQ(centre.x, 500);
    EXPECT_FLOAT_EQ(centre.y, 500);
    const Vec2 corner = Screen::ReferenceToScreen({0, 0});
    EXPECT_NEAR(corner.y, (1000 - 1080 * 1000.0 / 1920) / 2, 1e-3);
    const Vec2 back = Screen::ScreenToReference(Screen::ReferenceToScreen({123, 456}));
    EXPECT_NEAR(back.x, 123, 1e-3);
    EXPECT_NEAR(back.y, 456, 1e-3);
    Screen::SetSize(1920, 1080);
}
}  // namespace
