/*
 * Checks by table how a browser's key code text becomes a Key. Several codes may share one key, as
 * Enter and NumpadEnter do, and a code without a match gives Key::None.
 */
#include "engine/platform/web/WebKeys.h"

#include <gtest/gtest.h>

TEST(WebKeys, BrowserCodesBecomeTheEngineKeys) {
    struct Case {
        const char* code;
        Key key;
    };
    // The refused codes lie just beside accepted ones: F0 and F13 around the range F1 to F12,
    // "Keya" with the wrong case, "Key" and "KeyAB" with too few or too many letters.
    const Case cases[] = {
        {"KeyA", Key::A},
        {"KeyP", Key::P},
        {"KeyZ", Key::Z},
        {"Digit0", Key::Alpha0},
        {"Digit9", Key::Alpha9},
        {"Numpad5", Key::Alpha5},
        {"Space", Key::Space},
        {"Escape", Key::Escape},
        {"Enter", Key::Return},
        {"NumpadEnter", Key::Return},
        {"Backspace", Key::Backspace},
        {"ArrowLeft", Key::LeftArrow},
        {"ShiftRight", Key::RightShift},
        {"F1", Key::F1},
        {"F12", Key::F12},
        {"Minus", Key::Minus},
        {"Period", Key::Period},
        {"Comma", Key::Comma},
        // Keys the game has no name for, and malformed codes.
        {"F13", Key::None},
        {"F0", Key::None},
        {"Fx", Key::None},
        {"Keya", Key::None},
        {"Key", Key::None},
        {"KeyAB", Key::None},
        {"Digit", Key::None},
        {"", Key::None},
        {"MetaLeft", Key::None},
    };
    for (const auto& c : cases) EXPECT_EQ(KeyFromBrowserCode(c.code), c.key) << c.code;
}
